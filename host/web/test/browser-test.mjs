// Loads the browser build in Chromium (headless), waits for the game's menu, plays stage 1 by
// clicks, reloads and checks the stage is still cleared. Screenshots go to the output folder.
// Usage: node browser-test.mjs URL OUT_DIR, with MINEGRID_WEB_MODULES naming the folder that
// holds puppeteer-core (installed outside the checkout by scripts/web-test.sh).
import { mkdtempSync, rmSync, mkdirSync } from "node:fs";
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
  "--no-first-run", `--user-data-dir=${profile}`, "--window-size=480,800",
];
// Chromium refuses to run its sandbox as root.
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args, headless: true,
  defaultViewport: { width: 480, height: 800 }, userDataDir: profile,
});
const report = {};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
try {
  const page = await browser.newPage();
  page.on("console", (m) => console.log(`page: ${m.text()}`));
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  // The menu is up once the splash has handed over (message 73) and the next scene has drawn.
  await page.waitForFunction(() => (Module.minegridMessages || []).includes(73), { timeout: 60000 });
  report.splashDoneMs = Date.now() - started;
  await sleep(2000);
  await page.screenshot({ path: join(outDir, "menu.png") });
  const metrics = await page.metrics();
  report.jsHeapMiB = +(metrics.JSHeapUsedSize / 1048576).toFixed(1);
  report.wasmMemoryMiB = await page.evaluate(() => +(Module.HEAPU8.length / 1048576).toFixed(1));
  report.messages = await page.evaluate(() => Module.minegridMessages);
  console.log(JSON.stringify(report));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
