// Plays the browser build in Chromium (headless). The page loads and shows the first screen, the
// player goes on to the menu and into stage 1 and opens a cell; a hidden tab stops the round's
// clock. A second tab of the page waits and says so while the first plays, and takes over once
// the first has crashed, with the progress and the round in play read back from IndexedDB. There
// the kept round is resumed and cleared: the rest by touch (taps dig, the flag tool flags, a
// pinch zooms), a mine flagged by a right click. After a reload the stage is still cleared, and
// online play without a match service meets the practice opponent, which plays; a Korean
// player's page fetches its face, an English one none, and a German one in Germany opens on the
// consent screen. The
// menu and the stage list are compared with the desktop build's software-drawn screenshots (the
// first screen shows tips drawn at random); the figures are printed as JSON.
// Usage: node browser-test.mjs URL OUT_DIR DESKTOP_SHOTS_DIR, with MINEGRID_WEB_MODULES naming the
// folder that holds puppeteer-core (scripts/web-test.sh installs it outside the checkout).
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";

const puppeteer = createRequire(join(process.env.MINEGRID_WEB_MODULES, "x.js"))("puppeteer-core");
const [url, outDir, desktopShots] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), "minegrid-chromium-"));
const args = [
  "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", `--user-data-dir=${profile}`,
];
// Chromium refuses to run its sandbox as root.
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const fail = (why) => { throw new Error(why); };
const report = {};

// The board of stage 1: 6 columns and 8 rows of 73-point cells, row 0 at the bottom, in a
// 480 x 800 page (the design's size, so page and design points are one).
const COLUMNS = 6, ROWS = 8;
const cellAt = (column, row) => ({ x: 57.5 + 73 * column, y: 800 - (113.5 + 73 * row) });

// How far a browser screen may be from the desktop's software-drawn one: the share of pixels off
// by more than NEAR in a channel, and the mean difference per channel (the GL check's figures).
const NEAR = 24, MAX_FAR_SHARE = 0.01, MAX_MEAN = 3.0;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
  defaultViewport: { width: 480, height: 800, hasTouch: true }, userDataDir: profile,
});

const openPage = async () => {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  return page;
};
// The game is up once the splash has handed over to the next scene (host message 73).
const waitForGame = async (page, shot) => {
  const started = Date.now();
  await page.waitForFunction(() => (globalThis.Module?.minegridMessages || []).includes(73),
                             { timeout: 60000 });
  const ms = Date.now() - started;
  await sleep(1500);
  if (shot) await page.screenshot({ path: join(outDir, shot) });
  return ms;
};
const click = async (page, x, y, shot, button = "left") => {
  await page.mouse.click(x, y, { button });
  await sleep(1200);
  if (shot) await page.screenshot({ path: join(outDir, shot) });
};
const files = (page) => page.evaluate(() => FS.readdir("/data").filter((f) => !f.startsWith(".")));
// The stage cleared last, from the progress's integer table (key 1): a count, then key and value
// pairs, little-endian.
const clearedStage = (page) => page.evaluate(() => {
  if (!FS.analyzePath("/data/intData.dat").exists) return 0;
  const view = new DataView(FS.readFile("/data/intData.dat").buffer);
  const count = Number(view.getBigUint64(0, true));
  for (let i = 0; i < count; ++i) {
    if (view.getInt32(8 + 8 * i, true) === 1) return view.getInt32(12 + 8 * i, true);
  }
  return 0;
});
// Two fingers about (x, y), moving from `from` to `to` points apart.
const pinch = async (page, x, y, from, to) => {
  const cdp = await page.createCDPSession();
  const fingers = (apart) => [{ x: x - apart / 2, y, id: 1 }, { x: x + apart / 2, y, id: 2 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(from) });
  for (let step = 1; step <= 10; ++step) {
    await cdp.send("Input.dispatchTouchEvent",
                   { type: "touchMove", touchPoints: fingers(from + ((to - from) * step) / 10) });
    await sleep(20);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
};
// One region of the page's screen, as PNG bytes.
const region = (page, x, y, width, height) =>
  page.screenshot({ clip: { x, y, width, height }, encoding: "base64", captureBeyondViewport: false });

// The difference of two PNG pictures of one size, measured in the page.
const difference = (page, a, b) => page.evaluate(async (a, b) => {
  const pixels = async (base64) => {
    const image = await createImageBitmap(
        await (await fetch(`data:image/png;base64,${base64}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return context.getImageData(0, 0, image.width, image.height);
  };
  const [one, two] = [await pixels(a), await pixels(b)];
  if (one.width !== two.width || one.height !== two.height) return { sizes: false };
  let far = 0, total = 0;
  for (let i = 0; i < one.data.length; i += 4) {
    let most = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(one.data[i + c] - two.data[i + c]);
      total += d;
      most = Math.max(most, d);
    }
    if (most > 24) ++far;
  }
  const count = one.width * one.height;
  return { sizes: true, farShare: far / count, mean: total / (count * 3) };
}, a, b);

const compareWithDesktop = async (page, shot, desktopName) => {
  const browserShot = readFileSync(join(outDir, shot)).toString("base64");
  const desktopShot = readFileSync(join(desktopShots, `${desktopName}.png`)).toString("base64");
  const d = await difference(page, browserShot, desktopShot);
  if (!d.sizes) fail(`${shot} and the desktop's ${desktopName} differ in size`);
  report[`${desktopName}VsDesktop`] = { farShare: +d.farShare.toFixed(4), mean: +d.mean.toFixed(2) };
  if (d.farShare > MAX_FAR_SHARE || d.mean > MAX_MEAN) {
    fail(`${shot} is too far from the desktop's ${desktopName}: ${JSON.stringify(d)}`);
  }
};

// The layout of stage 1 from the packaged level file: bit k (column * rows + row, most
// significant first) is a mine.
const mineLayout = (page) => page.evaluate((columns, rows) => {
  const data = FS.readFile("/assets/leveldata/level0001.dat");
  const mines = [];
  for (let k = 0; k < columns * rows; ++k) mines.push((data[k >> 3] & (0x80 >> (k & 7))) !== 0);
  return mines;
}, COLUMNS, ROWS);

// Which cells a dig at (column, row) opens: the cell, and around every opened cell without mines
// next to it, its neighbours.
const opensFrom = (mines, column, row, opened) => {
  const mine = (c, r) => c >= 0 && r >= 0 && c < COLUMNS && r < ROWS && mines[c * ROWS + r];
  const stack = [[column, row]];
  while (stack.length) {
    const [c, r] = stack.pop();
    if (c < 0 || r < 0 || c >= COLUMNS || r >= ROWS || opened.has(c * ROWS + r)) continue;
    opened.add(c * ROWS + r);
    let around = 0;
    for (let dc = -1; dc <= 1; ++dc) for (let dr = -1; dr <= 1; ++dr) around += mine(c + dc, r + dr);
    if (around === 0) {
      for (let dc = -1; dc <= 1; ++dc) for (let dr = -1; dr <= 1; ++dr) stack.push([c + dc, r + dr]);
    }
  }
};

try {
  const first = await openPage();
  const firstRequests = [];
  first.on("request", (request) => firstRequests.push(request.url()));
  await first.goto(url, { waitUntil: "load" });
  report.firstLoadToSplashDoneMs = await waitForGame(first, "1-first-screen.png");
  await click(first, 290, 752);                   // START on the first screen
  await click(first, 240, 672, "2-menu.png");     // GET on the daily bonus, over the menu
  await compareWithDesktop(first, "2-menu.png", "menu");
  await click(first, 135, 385, "3-stages.png");   // STAGE
  await compareWithDesktop(first, "3-stages.png", "stage_list");
  await click(first, 75, 720);                    // stage 1
  await sleep(1500);
  await click(first, 440, 250);                   // closes the board's tips

  const mines = await mineLayout(first);
  const opened = new Set();
  const safe = [];
  for (let c = 0; c < COLUMNS; ++c) for (let r = 0; r < ROWS; ++r) if (!mines[c * ROWS + r]) safe.push([c, r]);
  // The first dig, by a mouse click.
  const [c0, r0] = safe[Math.floor(safe.length / 2)];
  await click(first, cellAt(c0, r0).x, cellAt(c0, r0).y, "4-stage1.png");
  opensFrom(mines, c0, r0, opened);

  // Hidden, the tab goes to the background: the round's clock stops, and runs again once shown.
  const clock = () => region(first, 300, 90, 95, 36);
  const setHidden = (hidden) => first.evaluate((hidden) => {
    Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible",
                                                          configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenClock = await clock();
  await sleep(2200);
  if ((await clock()) !== hiddenClock) fail("the round's clock ran on in a hidden tab");
  await setHidden(false);
  await sleep(2200);
  if ((await clock()) === hiddenClock) fail("the round's clock did not run again in a shown tab");

  const metrics = await first.metrics();
  report.jsHeapMiB = +(metrics.JSHeapUsedSize / 1048576).toFixed(1);
  report.wasmMemoryMiB = await first.evaluate(() => HEAPU8.length / 1048576);
  const before = await files(first);
  // The copy to IndexedDB runs after each flush; give the last one a moment.
  await sleep(1000);

  // A second tab of the page waits while the first plays, and says so.
  const second = await openPage();
  await second.goto(url, { waitUntil: "load" });
  await second.waitForSelector("#other-tab:not([hidden])", { timeout: 30000 });
  await sleep(1500);
  if (await second.evaluate(() => (globalThis.Module?.minegridMessages || []).length > 0)) {
    fail("the second tab started the game while the first played");
  }
  await second.screenshot({ path: join(outDir, "5-second-tab.png") });
  // The first tab crashes mid-round: nothing runs there any more, and its lock goes with it.
  const crash = await first.createCDPSession();
  crash.send("Page.crash").catch(() => {});
  report.secondTabToSplashDoneMs = await waitForGame(second, "6-second-tab-playing.png");
  const after = await files(second);
  report.keptFiles = after;
  for (const name of ["round.dat", ...before.filter((f) => f.endsWith(".dat") || f.endsWith(".json"))]) {
    if (!after.includes(name)) fail(`${name} was not kept for the next tab (before: ${before}, after: ${after})`);
  }

  // The kept round, resumed from the menu's offer.
  await click(second, 290, 752);                  // START on the first screen
  await click(second, 320, 717);                  // YES
  await sleep(1500);
  await second.touchscreen.tap(440, 250);         // closes the board's tips, by a tap
  await sleep(1200);
  await second.screenshot({ path: join(outDir, "7-resumed.png") });
  // A pinch zooms the board in and a pinch back returns it to rest.
  const board = () => region(second, 21, 800 - 369 - 292, 438, 584);
  const rest = await board();
  await pinch(second, 240, 431, 80, 240);
  await sleep(800);
  if ((await board()) === rest) fail("a pinch did not zoom the board");
  await second.screenshot({ path: join(outDir, "8-zoomed.png") });
  await pinch(second, 240, 431, 240, 40);
  await sleep(2500);

  // The mines: the first flagged by a right click, the second with the flag tool and a tap.
  const mineCells = [];
  for (let c = 0; c < COLUMNS; ++c) for (let r = 0; r < ROWS; ++r) if (mines[c * ROWS + r]) mineCells.push([c, r]);
  const flagged = async ([c, r], how) => {
    const at = cellAt(c, r);
    const look = () => region(second, at.x - 30, at.y - 30, 60, 60);
    const closed = await look();
    await how(at);
    await sleep(500);
    if ((await look()) === closed) fail(`cell ${c},${r} was not flagged`);
  };
  await flagged(mineCells[0], (at) => second.mouse.click(at.x, at.y, { button: "right" }));
  await second.touchscreen.tap(380, 757);         // FLAG
  await sleep(400);
  await flagged(mineCells[1], (at) => second.touchscreen.tap(at.x, at.y));
  await second.touchscreen.tap(240, 757);         // DIG
  await sleep(400);
  // Every other safe cell, by taps; a mine dug by a tap that the flag tool should have taken
  // would end the round lost.
  for (const [c, r] of safe) {
    if (opened.has(c * ROWS + r)) continue;
    await second.touchscreen.tap(cellAt(c, r).x, cellAt(c, r).y);
    opensFrom(mines, c, r, opened);
    await sleep(150);
  }
  await sleep(400);
  await second.screenshot({ path: join(outDir, "9-stage1-cleared.png") });
  await sleep(3000);
  await second.screenshot({ path: join(outDir, "10-result.png") });
  if ((await clearedStage(second)) !== 1) fail("stage 1 was not recorded as cleared");
  await sleep(1000);

  await second.reload({ waitUntil: "load" });
  report.reloadToSplashDoneMs = await waitForGame(second, "11-after-reload.png");
  if ((await clearedStage(second)) !== 1) fail("stage 1 was not cleared after a reload");
  if ((await files(second)).includes("round.dat")) fail("the cleared round was still kept");

  // Online play without a match service: the practice opponent's round, whose counter moves as
  // it plays on the page's frames.
  await click(second, 290, 752);                  // START on the first screen
  await click(second, 240, 515);                  // ONLINE BATTLE
  const opponentCounter = () => region(second, 250, 90, 50, 36);
  const counterAtStart = await opponentCounter();
  let played = false;
  for (let waited = 0; waited < 20000 && !played; waited += 500) {
    await sleep(500);
    played = (await opponentCounter()) !== counterAtStart;
  }
  await second.screenshot({ path: join(outDir, "12-practice.png") });
  if (!played) fail("the practice opponent did not play");

  // The page follows the browser's language and region, each in a profile of its own: the
  // Korean face comes only to a Korean player (a fresh start there opens on the Korean terms),
  // and a German one in Germany meets the consent screen (host message 42) with the browser's
  // privacy text.
  if (firstRequests.some((address) => address.includes("/fonts/"))) {
    fail(`an English page fetched a face: ${firstRequests}`);
  }
  const locales = [
    { language: "ko-KR", face: "hangul.ttf", shot: "13-korean-terms.png" },
    { language: "de-DE", consent: true, shot: "14-german-consent.png" },
  ];
  for (const locale of locales) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument((language) => Object.defineProperty(
        navigator, "language", { get: () => language }), locale.language);
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => (globalThis.Module?.minegridMessages || []).length > 0,
                               { timeout: 60000 });
    await sleep(1500);
    await page.screenshot({ path: join(outDir, locale.shot) });
    const state = await page.evaluate(() => ({
      faces: FS.readdir("/fonts"), messages: Module.minegridMessages }));
    if (locale.face && !state.faces.includes(locale.face)) {
      fail(`the ${locale.language} page started without ${locale.face}`);
    }
    if (!!locale.consent !== state.messages.includes(42)) {
      fail(`the ${locale.language} page ${locale.consent ? "missed" : "opened"} the consent screen`);
    }
    await context.close();
  }
  console.log(JSON.stringify(report));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
