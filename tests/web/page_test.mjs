// The page of the web build in Debian's headless chromium, driven by playwright-core
// (web/test/node_modules; tools/install-deps puts it there): the canvas shows, pixel for
// pixel, the picture the native program takes of the same keys headless; a model opened
// in the page, S, Ctrl+S and the editor of F9 go between the page and the program whole.
// Run by ctest: node --test tests/web/page_test.mjs, with ETHNOSIM_BINARY (the native
// program) and ETHNOSIM_WEB_BUILD (the web build's folder).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = createRequire(path.join(root, 'web/test/package.json'))('playwright-core');
const bundled = path.join(root, 'data/New_Mod.cf');
const fourEthnoses = path.join(root, 'data/examples/four-ethnoses/New_Mod.cf');

// [SECTION] the native program's pictures

// The RGB bytes of an 8-bit RGB PNG, its rows unfiltered.
function pngPixels(bytes) {
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    if (kind === 'IHDR') [width, height] = [bytes.readUInt32BE(at + 8), bytes.readUInt32BE(at + 12)];
    if (kind === 'IDAT') data.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = 3 * width, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const kind = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= 3 ? out[y * stride + x - 3] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const corner = x >= 3 && y > 0 ? out[(y - 1) * stride + x - 3] : 0;
      const p = left + up - corner;
      const paeth = Math.abs(p - left) <= Math.abs(p - up) && Math.abs(p - left) <= Math.abs(p - corner) ? left
        : Math.abs(p - up) <= Math.abs(p - corner) ? up : corner;
      const predictor = [0, left, up, (left + up) >> 1, paeth][kind];
      out[y * stride + x] = (value + predictor) & 255;
    }
  }
  return { width, height, rgb: out };
}

// The native program's picture of `keys` (key script words) on `model`, taken headless.
function nativePicture(keys, model = bundled) {
  const folder = mkdtempSync(path.join(tmpdir(), 'ethnosim-page-'));
  writeFileSync(path.join(folder, 'New_Mod.cf'), readFileSync(model));
  const run = spawnSync(process.env.ETHNOSIM_BINARY, ['--headless', '--keys', [...keys, 'shot:s.png', 'F10'].join(' ')],
                        { cwd: folder });
  assert.ok(run.status === 0 || run.status === 4, run.stderr.toString());
  return pngPixels(readFileSync(path.join(folder, 's.png'))).rgb;
}

// [SECTION] the page

// The page served with the headers of cross-origin isolation (its program of threads), and
// without them, as a plain server serves it (its program of one thread).
const servers = [], addresses = {};
let browser;

async function serve(kind, options) {
  const server = spawn(path.join(root, 'tools/serve-web'),
                       [path.join(process.env.ETHNOSIM_WEB_BUILD, 'page'), '--port', '0', ...options]);
  servers.push(server);
  addresses[kind] = await new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(line.toString().trim()));
    server.once('exit', (status) => reject(new Error('serve-web ended with ' + status)));
  });
}

before(async () => {
  await serve('threads', []);
  await serve('one thread', ['--no-isolation']);
  browser = await chromium.launch({ executablePath: process.env.ETHNOSIM_CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.kill();
});

// A fresh page with the program waiting for its first key.
async function openPage(kind = 'threads') {
  const page = await browser.newPage({ acceptDownloads: true });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(addresses[kind]);
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), kind === 'threads');
  await page.waitForFunction(() => Module.ethnosimWaits >= 1, null, { timeout: 20000 });
  page.problems = problems;
  return page;
}

// Key script words as the page's keyboard types them (or its buttons, with `button:`),
// and the key script words of the buttons whose names differ.
const KeyNames = { Esc: 'Escape', Right: 'ArrowRight', Left: 'ArrowLeft', Up: 'ArrowUp', Down: 'ArrowDown' };
const ButtonWords = { ShiftF12: 'Shift+F12' };
const scriptWord = (word) => word.startsWith('button:') ? ButtonWords[word.slice(7)] ?? word.slice(7) : word;

// Types `word` and waits until the program has taken it and waits for the next key.
async function type(page, word) {
  const waits = await page.evaluate(() => Module.ethnosimWaits);
  if (word.startsWith('button:')) {
    await page.click(`#keys button[data-key="${word.slice(7)}"]`);
  } else {
    await page.keyboard.press(KeyNames[word] ?? word);
  }
  await page.waitForFunction((n) => Module.ethnosimWaits > n && Module.ethnosimKeys.length === 0, waits,
                             { timeout: 20000 });
}

// The canvas as RGB bytes, row by row.
async function canvasPixels(page) {
  const rgba = Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(text);
  }), 'base64');
  return rgba;
}

// The pixels that differ, as a count (a count says more than a failed comparison of a megabyte).
function differingPixels(a, b) {
  assert.equal(a.length, b.length);
  let count = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  return count;
}

// [SECTION] the tests

// The page's keys, then the native program's key script of the same words.
// Shift+F12 and X clear the pins; in the Constants window Delete and Backspace put back
// the value changed by +, Tab moves the window to the other side of the plot.
const Scripts = [
  ['F1'], ['F2'], ['F3'], ['F4'], ['F2', 'button:F5'], ['F2', 'F6'], ['F2', 'F11', 'Right', 'Right'],
  ['F2', 'F12', 'F3'], ['F2', 'P'], ['F2', 'H'], ['F2', 'F12', 'F3', 'Shift+F12'], ['F2', 'F12', 'F3', 'button:ShiftF12'],
  ['F2', 'F12', 'F3', 'X'], ['F2', 'F11', '+', 'Delete'], ['F2', 'F11', '+', 'Backspace'], ['F2', 'F11', 'Tab'],
];

// The page of one thread sleeps through its key waits on the browser's own thread, and
// makes U's bands (B) on it: a few.
const OneThreadScripts = [['F2'], ['F2', 'F11', 'Right', 'Right'], ['F2', 'H'], ['F2', 'F11', 'U', 'Enter', 'B']];

for (const [kind, words] of [...Scripts.map((words) => ['threads', words]),
                             ...OneThreadScripts.map((words) => ['one thread', words])]) {
  test(`the canvas after ${words.join(' ')} is the native picture (${kind})`, async () => {
    const page = await openPage(kind);
    for (const word of words) await type(page, word);
    const native = nativePicture(words.map(scriptWord));
    assert.equal(differingPixels(await canvasPixels(page), native), 0);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

test('a model opened in the page is the one the program plots', async () => {
  const page = await openPage();
  await page.setInputFiles('#open-model', fourEthnoses);
  await page.waitForFunction(() => document.getElementById('model-name').textContent.includes('New_Mod.cf') &&
                             Module.ethnosimWaits >= 1, null, { timeout: 20000 });
  await type(page, '4');
  assert.equal(differingPixels(await canvasPixels(page), nativePicture(['4'], fourEthnoses)), 0);
  // The bundled model again, for the tests after.
  await page.click('#bundled-model');
  await page.close();
});

test('S in the Constants window and Ctrl+S are downloads of what the program wrote', async () => {
  const page = await openPage();
  await type(page, 'F2');
  await type(page, 'F11');
  // A value changed (+ steps it up), then saved: the model and its copy, New_Mod.cf.bak.
  const downloads = new Map();
  page.on('download', (download) => downloads.set(download.suggestedFilename(), download));
  await type(page, '+');
  await type(page, 'S');
  await page.waitForFunction(() => document.querySelectorAll('#file-list li').length >= 2, null, { timeout: 20000 });
  const folder = mkdtempSync(path.join(tmpdir(), 'ethnosim-page-'));
  writeFileSync(path.join(folder, 'New_Mod.cf'), readFileSync(bundled));
  spawnSync(process.env.ETHNOSIM_BINARY, ['--headless', '--keys', 'F2 F11 + S Esc F10'], { cwd: folder });
  for (const name of ['New_Mod.cf', 'New_Mod.cf.bak']) {
    assert.deepEqual(readFileSync(await downloads.get(name).path()), readFileSync(path.join(folder, name)), name);
  }

  const screen = page.waitForEvent('download');
  await type(page, 'Esc');
  const shown = await canvasPixels(page);
  await page.keyboard.press('Control+s');
  const picture = await screen;
  assert.match(picture.suggestedFilename(), /^ethnosim-\d+\.png$/);
  assert.equal(differingPixels(pngPixels(readFileSync(await picture.path())).rgb, shown), 0);
  await page.close();
});

test('the editor of F9 shows the model, and the program reads what it was changed to', async () => {
  const page = await openPage();
  await page.keyboard.press('F9');
  await page.waitForSelector('#editor:not([hidden])');
  const text = await page.inputValue('#editor-text');
  assert.equal(text, readFileSync(bundled, 'latin1').replaceAll('\r\n', '\n'));
  const changed = text.replace(/^(Passionarians: +P +)0\.005/m, '$10.05').replaceAll('\n', '\r\n');
  assert.notEqual(changed, text);
  await page.fill('#editor-text', changed);
  const waits = await page.evaluate(() => Module.ethnosimWaits);
  await page.click('#editor-done');
  await page.waitForFunction((n) => Module.ethnosimWaits > n, waits, { timeout: 20000 });
  const written = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/work/New_Mod.cf'))));
  assert.deepEqual(written, Buffer.from(changed, 'latin1'));
  const folder = mkdtempSync(path.join(tmpdir(), 'ethnosim-page-'));
  writeFileSync(path.join(folder, 'changed.cf'), changed, 'latin1');
  assert.equal(differingPixels(await canvasPixels(page), nativePicture(['F2'], path.join(folder, 'changed.cf'))), 0);
  await page.close();
});

test('F10 ends the program, and the page says so', async () => {
  const page = await openPage();
  await page.keyboard.press('F10');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('has ended'), null,
                             { timeout: 20000 });
  await page.close();
});

// [SECTION] the CSV of sampled designs

// The seeded designs that the Node test runs too (tests/web/sampled_designs.py), each with
// the native program's status, messages and CSV.
const designs = JSON.parse(spawnSync('python3', [path.join(root, 'tests/web/sampled_designs.py')],
                                     { encoding: 'utf8' }).stdout);

function nativeCsv(args) {
  const folder = mkdtempSync(path.join(tmpdir(), 'ethnosim-page-'));
  const run = spawnSync(process.env.ETHNOSIM_BINARY, args, { cwd: folder });
  const csv = readFileSync(path.join(folder, 'out.csv'));
  rmSync(folder, { recursive: true });
  let lines = 0;
  for (let at = csv.indexOf(10); at !== -1; at = csv.indexOf(10, at + 1)) ++lines;
  return { status: run.status, stderr: run.stderr.toString('latin1'), lines, bytes: csv.length,
           sha256: createHash('sha256').update(csv).digest('hex') };
}

// A page of the program of threads alone, served beside the web build's page with the
// headers of cross-origin isolation: it runs once on the arguments it is called with, in
// the work folder /work, and keeps its messages and its exit status.
const ProgramPage = `<!DOCTYPE html><meta charset="utf-8"><script>
var Module = {
  noInitialRun: true, messages: [], print: () => {}, printErr: (line) => Module.messages.push(line + '\\n'),
  preRun: [() => { FS.mkdir('/work'); FS.chdir('/work'); }],
  onRuntimeInitialized: () => { Module.ready = true; },
  onExit: (status) => { Module.status = status; },
};
</script><script src="ethnosim.js"></script>`;
const Isolation = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

// That program run in the browser on `args`, its --model files put at the same paths: its
// status, messages and the CSV it wrote to out.csv.
async function pageCsv(args) {
  const page = await browser.newPage();
  const address = addresses.threads + 'program-alone.html';
  await page.route(address, (route) => route.fulfill({ contentType: 'text/html', headers: Isolation, body: ProgramPage }));
  await page.goto(address);
  await page.waitForFunction(() => Module.ready, null, { timeout: 20000 });
  const models = Object.fromEntries(args.filter((_, i) => args[i - 1] === '--model')
                                        .map((file) => [file, readFileSync(file, 'latin1')]));
  await page.evaluate(({ args, models }) => {
    for (const [file, text] of Object.entries(models)) {
      FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      FS.writeFile(file, Uint8Array.from(text, (c) => c.charCodeAt(0)));
    }
    Module.callMain(args);
  }, { args, models });
  await page.waitForFunction(() => Module.status !== undefined, null, { timeout: 60000 });
  // The CSV runs to 100 MB: its length and SHA-256 come out of the page, not its bytes.
  const got = await page.evaluate(async () => {
    const bytes = FS.readFile('/work/out.csv');
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return { status: Module.status, stderr: Module.messages.join(''), bytes: bytes.length,
             sha256: Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('') };
  });
  await page.close();
  return got;
}

// The program the page runs where it is isolated; a batch's runs go to its worker threads.
test('the sampled designs\' CSV in the browser is the native program\'s, byte for byte', async () => {
  for (const { args, runs, overflows } of designs) {
    const expected = nativeCsv(args), got = await pageCsv(args);
    assert.equal(expected.status, Number(overflows), expected.stderr);
    assert.ok(expected.lines > runs);
    assert.deepEqual([got.status, got.stderr], [expected.status, expected.stderr]);
    assert.deepEqual([got.bytes, got.sha256], [expected.bytes, expected.sha256], `the CSV of ${args.join(' ')}`);
  }
});
