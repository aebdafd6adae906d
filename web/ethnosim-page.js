// The page of the web build: the program's 640 x 480 screen on a canvas at a whole-number
// scale, its keys from the keyboard and from the row of buttons (for the keys the browser
// keeps), the model it starts on (the bundled one, or a New_Mod.cf opened or dropped
// here, kept for this tab), its editor (F9), and the files it writes, as downloads.
// The program runs in a worker (ethnosim.js), or on this page's thread where the page has
// no shared memory (ethnosim-single.js); it reaches this page through Module:
// ethnosimShow (a screen to draw), ethnosimKeys (the queue of key bytes it takes),
// ethnosimEdit and ethnosimEditing (the editor), ethnosimWaits (its waits for a key).
'use strict';

const WorkFolder = '/work';
const ModelName = 'New_Mod.cf';
const StoredModel = 'ethnosim-model';  // sessionStorage: the text and name of an opened model
const Width = 640, Height = 480;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const picture = context.createImageData(Width, Height);
const statusLine = document.getElementById('status');

// Extended keys by their scan codes, as the program's key queue holds them after a 0.
const ScanCodes = {
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68, F11: 133, F12: 134,
  Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80, PageDown: 81,
  Insert: 82, Delete: 83, ShiftF12: 136,
};
const Characters = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9, CtrlS: 19 };

// Files go between the program and the page byte for byte, as strings of one character a
// byte (the model file need not be UTF-8).
const bytesToText = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
const textToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);

// The key bytes of a key by its name (a KeyboardEvent's key, or a button's), or null.
// Shift changes F12 alone (Shift+F12 clears the pins); a typed capital comes as its own key.
function keyBytes(name, ctrl, shift) {
  if (ctrl && (name === 's' || name === 'S')) return [Characters.CtrlS];
  if (shift && name === 'F12') return [0, ScanCodes.ShiftF12];
  if (name in ScanCodes) return [0, ScanCodes[name]];
  if (name in Characters) return [Characters[name]];
  if (!ctrl && name.length === 1 && name.charCodeAt(0) >= 32 && name.charCodeAt(0) < 127) return [name.charCodeAt(0)];
  return null;
}

function sendKey(name, ctrl, shift) {
  const bytes = keyBytes(name, ctrl, shift);
  if (bytes === null) return false;
  Module.ethnosimKeys.push(...bytes);
  return true;
}

// The largest whole-number scale at which the screen fits the window (at least 1).
function fitScreen() {
  const scale = Math.max(1, Math.floor(Math.min((window.innerWidth - 24) / Width, (window.innerHeight - 200) / Height)));
  canvas.style.width = Width * scale + 'px';
  canvas.style.height = Height * scale + 'px';
}

// The program's screen: colour indexes through its 16 colours (0xRRGGBB).
function show(pixels, palette) {
  const out = picture.data;
  for (let i = 0; i < Width * Height; ++i) {
    const colour = palette[pixels[i] & 15];
    out[4 * i] = (colour >> 16) & 255;
    out[4 * i + 1] = (colour >> 8) & 255;
    out[4 * i + 2] = colour & 255;
    out[4 * i + 3] = 255;
  }
  context.putImageData(picture, 0, 0);
}

// [SECTION] the files the program writes, as downloads

const seenFiles = new Map();  // name -> modification time, of the files in the work folder

function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.textContent = name + ' (' + bytes.length + ' bytes)';
  return link;
}

// Looks for files written or changed since the last look; each gets a link, and is
// downloaded at once when the box says so. The model itself counts from its first save.
function lookForFiles() {
  let names;
  try {
    names = FS.readdir(WorkFolder);
  } catch (e) {
    return;
  }
  for (const name of names) {
    if (name === '.' || name === '..' || name.startsWith('.')) continue;
    const path = WorkFolder + '/' + name;
    const stat = FS.stat(path);
    if (!FS.isFile(stat.mode)) continue;
    const time = stat.mtime.getTime();
    if (seenFiles.get(name) === time) continue;
    const first = !seenFiles.has(name) && name === ModelName;
    seenFiles.set(name, time);
    if (first || Module.ethnosimEditing) continue;
    const link = download(name, FS.readFile(path));
    const item = document.createElement('li');
    item.appendChild(link);
    document.getElementById('file-list').prepend(item);
    if (document.getElementById('auto-download').checked) link.click();
  }
}

// [SECTION] the model

function startModel() {
  const stored = sessionStorage.getItem(StoredModel);
  if (stored !== null) {
    const { name, text } = JSON.parse(stored);
    document.getElementById('model-name').textContent = 'the model of ' + name;
    return text;
  }
  document.getElementById('model-name').textContent = 'the bundled model';
  return null;
}

// A model opened or dropped: the program starts again on it.
function openModel(file) {
  file.arrayBuffer().then((buffer) => {
    const text = bytesToText(new Uint8Array(buffer));
    sessionStorage.setItem(StoredModel, JSON.stringify({ name: file.name, text }));
    location.reload();
  });
}

// [SECTION] the editor of F9

function edit(path) {
  Module.ethnosimEditing = true;
  const original = bytesToText(FS.readFile(path));
  // A text area holds its lines with LF alone: the file's own line ends are put back.
  const lineEnd = original.includes('\r\n') ? '\r\n' : '\n';
  document.getElementById('editor-text').value = original;
  document.getElementById('editor').hidden = false;
  document.getElementById('editor-text').focus();
  document.getElementById('editor-done').onclick = () => {
    const text = document.getElementById('editor-text').value.replace(/\r?\n/g, lineEnd);
    FS.writeFile(path, textToBytes(text));
    seenFiles.set(path.split('/').pop(), FS.stat(path).mtime.getTime());
    document.getElementById('editor').hidden = true;
    Module.ethnosimEditing = false;
    canvas.focus();
  };
}

// [SECTION] the program

var Module = {
  ethnosimKeys: [],
  ethnosimWaits: 0,
  ethnosimEditing: false,
  ethnosimShow: show,
  ethnosimEdit: edit,
  noInitialRun: true,
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  preRun: [() => {
    FS.mkdir(WorkFolder);
    FS.chdir(WorkFolder);
    ENV.EDITOR = 'page-editor';
  }],
  onRuntimeInitialized: () => {
    const text = startModel();
    if (text !== null) {
      FS.writeFile(WorkFolder + '/' + ModelName, textToBytes(text));
    } else {
      FS.writeFile(WorkFolder + '/' + ModelName, FS.readFile('/data/' + ModelName));
    }
    lookForFiles();
    setInterval(lookForFiles, 300);
    statusLine.textContent = ready;
    canvas.focus();
    Module.callMain(['--printer', 'printed.png']);
  },
};

// Threads need shared memory, which a browser gives only to a page served cross-origin
// isolated (./run --web serves it so); elsewhere the program of one thread runs on this
// page's own thread, U's bands included, their runs one after another.
const threaded = self.crossOriginIsolated === true;
const ready = 'Click the screen and type its keys; the buttons give those the browser keeps.' +
  (threaded ? '' : ' (One thread: this server sends no headers of cross-origin isolation, so U\'s bands take longer.)');
Module.onAbort = () => {
  statusLine.textContent = 'The program stopped; reload the page to start again.';
};
Module.onExit = () => {
  statusLine.textContent = 'The program has ended (F10); reload the page to start it again.';
};
const program = document.createElement('script');
program.src = threaded ? 'ethnosim.js' : 'ethnosim-single.js';
document.body.appendChild(program);

canvas.addEventListener('keydown', (event) => {
  if (sendKey(event.key, event.ctrlKey, event.shiftKey)) event.preventDefault();
});
for (const button of document.querySelectorAll('#keys button')) {
  button.addEventListener('click', () => {
    sendKey(button.dataset.key, false, false);
    canvas.focus();
  });
}
document.getElementById('open-model').addEventListener('change', (event) => {
  if (event.target.files.length > 0) openModel(event.target.files[0]);
});
document.getElementById('bundled-model').addEventListener('click', () => {
  sessionStorage.removeItem(StoredModel);
  location.reload();
});
canvas.addEventListener('dragover', (event) => event.preventDefault());
canvas.addEventListener('drop', (event) => {
  event.preventDefault();
  if (event.dataTransfer.files.length > 0) openModel(event.dataTransfer.files[0]);
});
window.addEventListener('resize', fitScreen);
fitScreen();
