// The browser build (build/web/) in Debian's chromium, headless, driven by playwright-core:
// the page loads and the lobby draws, a second tab on the profile is refused, a tap on START
// reaches the prepare area (and Escape asks there whether to leave, a click on START opens the
// skin choice: keys and mouse), an autoplay match ends with its match line (the same line twice on
// fresh profiles: a match is reproducible in the page too), and the coins a match on the player's
// profile paid are in the profile in a new tab and after a reload.
//
//   node tests/web/browser_test.js BUILD_WEB_DIR OUT_DIR      (tests/web/run sets it up)
//
// Screenshots go to OUT_DIR (lobby.png, prepare.png, reload.png, portrait.png). Figures (load
// time, frame costs, download size) are printed, never asserted. Exits non-zero on the first failure.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const root = path.resolve(process.argv[2] || 'build/web');
const out = path.resolve(process.argv[3] || 'build/web-test');
fs.mkdirSync(out, { recursive: true });
// Every screen is drawn for this frame, in design units (no letterbox): taps go where the
// desktop's screenshots show the buttons.
const viewport = { width: 1136, height: 640 };
const START = { x: 950, y: 548 };        // the lobby's START
const CHOOSE_START = { x: 568, y: 563 }; // "Start" under the skins
const MATCH_LINE = /^match 1: rank \d+, kills \d+, coins (\d+), survival \d+ s, frames \d+, wall [\d.]+ s$/;

function fail(message) {
  console.error('browser test: FAILED: ' + message);
  process.exit(1);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch (e) {
      // not this one
    }
  }
  fail('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
  return '';
}

// A tab whose console lines are kept; wait(pattern) resolves with the first line matching it.
async function open(context, query) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    for (const w of waiters.slice()) {
      if (w.pattern.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        w.resolve(text);
      }
    }
  });
  page.on('pageerror', (error) => lines.push('page error: ' + error.message));
  const wait = (pattern, ms, what) => {
    const seen = lines.find((l) => pattern.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve) => {
      const timer = setTimeout(() => fail(`${what}: nothing like ${pattern} within ${ms / 1000} s; the page said:\n  ` +
        lines.slice(-15).join('\n  ')), ms);
      waiters.push({ pattern, resolve: (t) => { clearTimeout(timer); resolve(t); } });
    });
  };
  const opened = Date.now();
  await page.goto(baseUrl + query);
  return { page, lines, wait, opened };
}

const lobbyShown = /"event": "open", "layer": "MainLayer"/;
let baseUrl = '';

(async () => {
  const server = await serve(root, 0);
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  const size = ['stormcircuit.wasm', 'stormcircuit.js', 'stormcircuit.data', 'index.html', 'shell.js']
    .reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(root, f)), { level: 9 }).length, 0);
  console.log(`browser test: download ${(size / 1e6).toFixed(1)} MB compressed (gzip -9)`);

  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
  // One browser profile for the whole test: IndexedDB outlives tabs and reloads within it.
  const context = await browser.newContext({ viewport, hasTouch: true });

  // The lobby, then START with a finger, then the prepare area.
  const first = await open(context, '?trace=/dev/stdout');
  await first.wait(lobbyShown, 30000, 'the lobby');
  console.log(`browser test: lobby shown ${((Date.now() - first.opened) / 1000).toFixed(1)} s after opening the page`);
  await first.page.waitForTimeout(500);  // the lobby's opening animation
  await first.page.screenshot({ path: path.join(out, 'lobby.png') });
  const renderer = first.lines.find((l) => /canvas, .* renderer/.test(l));
  console.log('browser test: ' + renderer);
  const coinsBefore = await first.page.evaluate(() => Module.profileInteger('coinNum'));

  // A second tab on the same profile is refused while the first runs.
  const second = await open(context, '');
  await second.wait(/profile is in use in another tab/, 10000, 'the second tab');
  if (second.lines.some((l) => lobbyShown.test(l) || /canvas, .* renderer/.test(l))) fail('the second tab started the game');
  await second.page.close();

  await first.page.touchscreen.tap(START.x, START.y);
  await first.wait(/"event": "open", "layer": "ChooseLayer"/, 10000, 'the skin choice after START');
  await first.page.waitForTimeout(700);  // the choice slides in
  await first.page.touchscreen.tap(CHOOSE_START.x, CHOOSE_START.y);
  await first.wait(/"event": "phase", "phase": "prepare"/, 10000, 'the prepare area');
  await first.page.waitForTimeout(1000);
  await first.page.screenshot({ path: path.join(out, 'prepare.png') });
  // The keys: Escape asks whether to leave the match.
  await first.page.keyboard.press('Escape');
  await first.wait(/"event": "open", "layer": "LeaveMatchLayer"/, 10000, 'the leave question after Escape');
  await first.page.close();

  // Autoplay: the same match line twice on fresh profiles, then a match on the player's profile.
  const autoplay = async (query) => {
    const tab = await open(context, '?autoplay=1&clock=1000' + query);
    const line = await tab.wait(/^match 1:/, 300000, 'the autoplay match');
    if (!MATCH_LINE.test(line)) fail('not a match line: ' + line);
    const costs = await tab.wait(/^stormcircuit: frame costs/, 10000, 'the frame costs');
    console.log(`browser test: ${line}\nbrowser test: ${costs}`);
    await tab.page.evaluate(() => Module.profileSaved());
    await tab.page.close();
    return line.replace(/, wall .*/, '');
  };
  const fresh = [await autoplay(''), await autoplay('')];
  if (fresh[0] !== fresh[1]) fail(`two autoplay runs differ:\n  ${fresh[0]}\n  ${fresh[1]}`);
  const paid = Number(MATCH_LINE.exec(await autoplay('&profile-dir=/profile') + ', wall 0 s')[1]);

  // The coins the match paid are there in a new tab and after a reload.
  const later = await open(context, '?trace=/dev/stdout');
  await later.wait(lobbyShown, 30000, 'the lobby after the match');
  const coinsAfter = await later.page.evaluate(() => Module.profileInteger('coinNum'));
  if (coinsAfter !== coinsBefore + paid) fail(`coins ${coinsBefore} + ${paid} paid, but the profile has ${coinsAfter}`);
  await later.page.reload();
  later.lines.length = 0;
  await later.wait(lobbyShown, 30000, 'the lobby after a reload');
  await later.page.waitForTimeout(500);
  await later.page.screenshot({ path: path.join(out, 'reload.png') });
  // The mouse is a finger too.
  await later.page.mouse.click(START.x, START.y);
  await later.wait(/"event": "open", "layer": "ChooseLayer"/, 10000, 'the skin choice after a click on START');
  const coinsReloaded = await later.page.evaluate(() => Module.profileInteger('coinNum'));
  if (coinsReloaded !== coinsAfter) fail(`coins ${coinsAfter} before the reload, ${coinsReloaded} after`);
  console.log(`browser test: coins ${coinsBefore} -> ${coinsAfter} (the match paid ${paid}), ${coinsReloaded} after a reload`);

  // A phone turned upright: the canvas follows the window and the game letterboxes in it.
  await later.page.setViewportSize({ width: 360, height: 640 });
  await later.page.waitForTimeout(1000);
  const canvas = await later.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  if (canvas[0] !== 360 || canvas[1] !== 640) fail(`the canvas is ${canvas.join('x')} in a 360x640 window`);
  await later.page.screenshot({ path: path.join(out, 'portrait.png') });

  await browser.close();
  server.close();
  console.log('browser test: passed; screenshots in ' + out);
})().catch((error) => fail(error.stack || String(error)));
