// The web build's page in Debian's headless chromium (playwright-core of web/test), served
// by tools/serve-web on 127.0.0.1: the time from a key in the Constants window (+, then -,
// in turn) to the canvas holding the plot drawn again under the window, for 2 and 8
// ethnoses, and from a page's navigation to its first whole screen, in a fresh browser
// context each time (nothing cached); for the page of threads (served cross-origin
// isolated) and the page of one thread. Every time is taken inside the page with
// performance.now(): a key from its dispatch on the canvas (the page's own key path) to
// the end of the last putImageData before the program waits again; a load from the
// navigation's start to the end of the putImageData of the program's first wait. The
// cases take turns, round after round; each figure is the median of the rounds' medians,
// with their range.
// Usage: node bench/web_page_bench.mjs [--rounds N] [--keys N] [--loads N], after
// tools/build-web (build/web, or the folder ETHNOSIM_WEB_BUILD names).
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'web/test/package.json'))('playwright-core');
const build = process.env.ETHNOSIM_WEB_BUILD ?? path.join(root, 'build/web');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  if (at < 0) return fallback;
  const value = Number(process.argv[at + 1]);
  if (!Number.isInteger(value) || value < 1 || value > 1000) {
    console.error(`web_page_bench: ${name} takes a whole number from 1 to 1000`);
    process.exit(1);
  }
  return value;
}
const rounds = option('--rounds', 5), keysPerRound = option('--keys', 20), loadsPerRound = option('--loads', 3);

// The four-ethnoses example made a model of eight: each vector's four values twice, each
// matrix's four rows twice, each row's values twice.
function eightEthnoses() {
  const lines = readFileSync(path.join(root, 'data/examples/four-ethnoses/New_Mod.cf'), 'latin1').split(/\r?\n/);
  const out = [];
  let rows = [];  // the values of the key line with four, and of the rows after it
  const endRows = () => {
    if (rows.length === 4) for (const row of rows) out.push(' '.repeat(38) + [...row, ...row].join('  '));
    rows = [];
  };
  for (const line of lines) {
    const row = line.match(/^\s+(\S+(?:\s+\S+){3})\s*$/);
    const key = line.match(/^[^-\s][^:]*:\s+\S+\s+(\S+(?:\s+\S+){3})\s*$/);
    if (row && rows.length > 0) {
      rows.push(row[1].split(/\s+/));
      out.push(line + '  ' + rows.at(-1).join('  '));
      continue;
    }
    endRows();
    if (line.startsWith('Ethnoses:')) {
      out.push(line.replace(/4\s*$/, '8'));
    } else if (key) {
      rows.push(key[1].split(/\s+/));
      out.push(line + '  ' + rows.at(-1).join('  '));
    } else {
      out.push(line);
    }
  }
  endRows();
  return out.join('\r\n');
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function serve(options) {
  const server = spawn(path.join(root, 'tools/serve-web'), [path.join(build, 'page'), '--port', '0', ...options]);
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(line.toString().trim()));
    server.once('exit', (status) => reject(new Error('serve-web ended with ' + status)));
  });
  return { server, address };
}

// Hooks the page's Module as its script sets it: the end of each putImageData, and the
// time of the first wait's screen.
function hookModule() {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      const show = value.ethnosimShow;
      value.ethnosimShow = (pixels, palette) => {
        show(pixels, palette);
        window.benchLastShown = performance.now();
      };
      let waits = 0;
      Object.defineProperty(value, 'ethnosimWaits', {
        get: () => waits,
        set: (count) => {
          waits = count;
          if (window.benchFirstScreen === undefined) window.benchFirstScreen = window.benchLastShown;
          const waiting = window.benchOnWait;
          window.benchOnWait = null;
          if (waiting) waiting();
        },
      });
      module = value;
    },
  });
}

async function openPage(browser, address) {
  const context = await browser.newContext();
  await context.addInitScript(hookModule);
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.benchFirstScreen !== undefined, null, { timeout: 30000 });
  return { context, page };
}

// The milliseconds from navigation to the first whole screen.
async function loadTime(browser, address) {
  const { context, page } = await openPage(browser, address);
  const time = await page.evaluate(() => window.benchFirstScreen);
  await context.close();
  return time;
}

// A page on the model (the bundled one, or `model`'s text) with its Constants window open.
async function constantsPage(browser, address, model) {
  let { context, page } = await openPage(browser, address);
  if (model) {
    await page.setInputFiles('#open-model', { name: 'New_Mod.cf', mimeType: 'text/plain', buffer: Buffer.from(model, 'latin1') });
    await page.waitForURL(address);
    await page.waitForFunction(() => window.benchFirstScreen !== undefined &&
                               document.getElementById('model-name').textContent.includes('New_Mod.cf'), null,
                               { timeout: 30000 });
  }
  for (const key of ['F2', 'F11']) {
    await page.evaluate((name) => new Promise((resolve) => {
      window.benchOnWait = resolve;
      document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key: name }));
    }), key);
  }
  return { context, page };
}

// The milliseconds of `count` keys (+ and - in turn) up to the canvas drawn again.
async function keyTimes(page, count) {
  return page.evaluate((n) => (async () => {
    const canvas = document.getElementById('screen');
    const times = [];
    for (let i = 0; i < n; ++i) {
      const waited = new Promise((resolve) => { window.benchOnWait = resolve; });
      const start = performance.now();
      canvas.dispatchEvent(new KeyboardEvent('keydown', { key: i % 2 === 0 ? '+' : '-' }));
      await waited;
      times.push(window.benchLastShown - start);
    }
    return times;
  })(), count);
}

const eight = eightEthnoses();
const browser = await chromium.launch({ executablePath: process.env.ETHNOSIM_CHROMIUM ?? '/usr/bin/chromium',
                                        args: ['--no-sandbox'] });
const servers = { threads: await serve([]), 'one thread': await serve(['--no-isolation']) };
const cases = [];
for (const [kind, { address }] of Object.entries(servers)) {
  cases.push({ name: `first whole screen after load (${kind})`, measure: async () => {
    const times = [];
    for (let i = 0; i < loadsPerRound; ++i) times.push(await loadTime(browser, address));
    return times;
  } });
  for (const [ethnoses, model] of [[2, null], [8, eight]]) {
    cases.push({ name: `a key in the Constants window to the canvas, ${ethnoses} ethnoses (${kind})`, measure: async () => {
      const { context, page } = await constantsPage(browser, address, model);
      const times = await keyTimes(page, keysPerRound);
      await context.close();
      return times;
    } });
  }
}
const medians = cases.map(() => []);
try {
  for (let round = 0; round < rounds; ++round) {
    for (const [i, { measure }] of cases.entries()) medians[i].push(median(await measure()));
  }
} finally {
  await browser.close();
  for (const { server } of Object.values(servers)) server.kill();
}
console.log(`${rounds} rounds, ${keysPerRound} keys and ${loadsPerRound} loads a round: median of the rounds' medians (range), ms`);
for (const [i, { name }] of cases.entries()) {
  console.log(`${name}: ${median(medians[i]).toFixed(1)} (${Math.min(...medians[i]).toFixed(1)} to ${Math.max(...medians[i]).toFixed(1)})`);
}
