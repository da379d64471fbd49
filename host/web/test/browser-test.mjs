// Plays the browser build in Chromium (headless): the page loads and shows the first screen,
// the player goes on to the menu and into stage 1 and opens a cell; after a reload the data
// folder read back from IndexedDB still holds the progress and the round in play, and the menu
// offers that round. Screenshots go to the output folder; the figures are printed as JSON.
// Usage: node browser-test.mjs URL OUT_DIR, with MINEGRID_WEB_MODULES naming the folder that
// holds puppeteer-core (scripts/web-test.sh installs it outside the checkout).
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";

const puppeteer = createRequire(join(process.env.MINEGRID_WEB_MODULES, "x.js"))("puppeteer-core");
const [url, outDir] = process.argv.slice(2);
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

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
  defaultViewport: { width: 480, height: 800 }, userDataDir: profile,
});
try {
  const page = await browser.newPage();
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  // The game is up once the splash has handed over to the next scene (host message 73).
  const load = async (shot) => {
    const started = Date.now();
    await page.waitForFunction(() => (globalThis.Module?.minegridMessages || []).includes(73),
                               { timeout: 60000 });
    const ms = Date.now() - started;
    await sleep(1500);
    await page.screenshot({ path: join(outDir, shot) });
    return ms;
  };
  const click = async (x, y, shot) => {
    await page.mouse.click(x, y);
    await sleep(1200);
    if (shot) await page.screenshot({ path: join(outDir, shot) });
  };
  const files = () => page.evaluate(() => FS.readdir("/data").filter((f) => !f.startsWith(".")));

  await page.goto(url, { waitUntil: "load" });
  report.firstLoadToSplashDoneMs = await load("1-first-screen.png");
  await click(290, 752);                  // START on the first screen
  await click(240, 672, "2-menu.png");    // GET on the daily bonus, over the menu
  await click(135, 385, "3-stages.png");  // STAGE
  await click(75, 720);                   // stage 1
  await sleep(1500);
  await click(440, 250);                  // closes the board's tips
  await click(240, 440, "4-stage1.png");  // opens a cell
  // The frame time while the board is on screen: the page's own animation frames.
  report.frameMs = await page.evaluate(() => new Promise((done) => {
    const times = [];
    const step = (t) => { times.push(t); if (times.length < 121) requestAnimationFrame(step); else {
      const gaps = times.slice(1).map((v, i) => v - times[i]).sort((a, b) => a - b);
      done(+gaps[Math.floor(gaps.length / 2)].toFixed(2)); } };
    requestAnimationFrame(step);
  }));
  const metrics = await page.metrics();
  report.jsHeapMiB = +(metrics.JSHeapUsedSize / 1048576).toFixed(1);
  report.wasmMemoryMiB = await page.evaluate(() => HEAPU8.length / 1048576);
  const before = await files();
  // The copy to IndexedDB runs after each flush; give the last one a moment.
  await sleep(1000);

  await page.reload({ waitUntil: "load" });
  report.reloadToSplashDoneMs = await load("5-after-reload.png");
  const after = await files();
  report.keptFiles = after;
  for (const name of ["round.dat", ...before.filter((f) => f.endsWith(".dat") || f.endsWith(".json"))]) {
    if (!after.includes(name)) fail(`${name} was not kept over the reload (before: ${before}, after: ${after})`);
  }
  console.log(JSON.stringify(report));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
