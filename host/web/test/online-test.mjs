// Plays an online match in the browser build (Chromium, headless) against a protocol bot,
// through a real broker and match service: the page, told the service's WebSocket address by its
// settings, asks for a quick match from the menu's ONLINE BATTLE; the bot asks over the TCP line
// protocol; the player digs the board cell by cell at a person's pace until the service, which
// replays the moves, decides the round (cleared, or the last life lost) and tells the bot. A second
// page, whose settings name a port where nothing listens, must say on screen that the server
// cannot be reached.
// Both speak TLS to the service; its throw-away certificate is in MINEGRID_TEST_CA, which the bot
// checks and the browser is told to take.
// Usage: node online-test.mjs PAGE_URL UNREACHABLE_PAGE_URL LINE_PORT OUT_DIR, with
// MINEGRID_WEB_MODULES naming the folder that holds puppeteer-core.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import tls from "node:tls";
import { tmpdir } from "node:os";
import { join } from "node:path";

const puppeteer = createRequire(join(process.env.MINEGRID_WEB_MODULES, "x.js"))("puppeteer-core");
const [pageUrl, unreachableUrl, linePort, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const fail = (why) => { throw new Error(why); };

// The opponent: a client of the line protocol, as a stranger's program would speak it.
function bot(port) {
  const socket = tls.connect({ host: "127.0.0.1", port: Number(port),
                               ca: readFileSync(process.env.MINEGRID_TEST_CA) });
  const seen = [];
  const waiting = [];
  let buffered = "";
  socket.setEncoding("utf8");
  socket.on("data", (chunk) => {
    buffered += chunk;
    for (let end; (end = buffered.indexOf("\n")) >= 0;) {
      const reply = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      seen.push(reply);
      for (const w of waiting.splice(0)) if (!w(reply)) waiting.push(w);
    }
  });
  const send = (request) => socket.write(JSON.stringify(request) + "\n");
  // Silent connections are closed by the service.
  const heartbeat = setInterval(() => send({ op: "ping" }), 3000);
  return {
    send, seen,
    // The first reply (seen or to come) that `match` accepts; fails after `ms`.
    awaitReply: (match, ms, what) => new Promise((done, failed) => {
      const old = seen.find(match);
      if (old) return done(old);
      const timer = setTimeout(() => failed(new Error(`the bot saw no ${what} in ${ms} ms`)), ms);
      waiting.push((reply) => (match(reply) ? (clearTimeout(timer), done(reply), true) : false));
    }),
    close: () => { clearInterval(heartbeat); socket.destroy(); },
  };
}

async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "minegrid-chromium-"));
  const args = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to run its sandbox as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
    defaultViewport: { width: 480, height: 800 }, userDataDir: profile, acceptInsecureCerts: true,
  });
  return { browser, profile };
}

// A page on the menu, with the lines the game printed (its notices among them).
async function menu(browser, url, shotPrefix) {
  const page = await browser.newPage();
  const printed = [];
  page.on("console", (m) => printed.push(m.text()));
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => (globalThis.Module?.minegridMessages || []).includes(73),
                             { timeout: 60000 });
  await sleep(1500);
  await page.mouse.click(290, 752);  // START on the first screen
  await sleep(1200);
  await page.mouse.click(240, 672);  // GET on the daily bonus, over the menu
  await sleep(1200);
  await page.screenshot({ path: join(outDir, `${shotPrefix}-menu.png`) });
  return { page, printed };
}

const report = {};
const { browser, profile } = await launch();
try {
  // A match through the service.
  const opponent = bot(linePort);
  try {
    const { page, printed } = await menu(browser, pageUrl, "online-1");
    opponent.send({ op: "quick", mode: 20, name: "Bot", country: "kr" });
    const asked = Date.now();
    await page.mouse.click(240, 515);  // ONLINE BATTLE
    const start = await opponent.awaitReply((r) => r.op === "start", 30000, "start");
    report.pairedMs = Date.now() - asked;
    if (start.name !== "Player") fail(`the bot was paired with ${start.name}`);
    await sleep(3000);
    await page.screenshot({ path: join(outDir, "online-2-round.png") });
    // The beginners' board: 8 columns of 10 cells from (48, 183), about 54.7 px apart.
    const decided = (r) => r.op === "msg" && (r.n === 4 || r.n === 5);
    let moves = 0;
    for (let row = 0; row < 10 && !opponent.seen.find(decided); ++row) {
      for (let column = 0; column < 8 && !opponent.seen.find(decided); ++column) {
        await page.mouse.click(48 + column * 54.7, 183 + row * 54.8);
        ++moves;
        await sleep(250);
      }
    }
    const outcome = await opponent.awaitReply(decided, 10000, "outcome of the round");
    report.playerMoves = moves;
    report.outcome = outcome.n === 4 ? "the player cleared the board" : "the player lost its lives";
    await sleep(2000);
    await page.screenshot({ path: join(outDir, "online-3-decided.png") });
    if (printed.some((line) => line.includes("Cannot reach"))) fail("the page lost the service");
    await page.close();
  } finally {
    opponent.close();
  }

  // A service that cannot be reached.
  {
    const { page, printed } = await menu(browser, unreachableUrl, "unreachable-1");
    await page.mouse.click(240, 515);  // ONLINE BATTLE
    const deadline = Date.now() + 15000;
    while (!printed.some((line) => line.includes("Cannot reach the match server")) &&
           Date.now() < deadline) {
      await sleep(200);
    }
    await page.screenshot({ path: join(outDir, "unreachable-2-notice.png") });
    if (!printed.some((line) => line.includes("Cannot reach the match server"))) {
      fail(`no notice that the server cannot be reached; the page printed: ${printed.join(" | ")}`);
    }
    report.unreachableNotice = true;
  }
  console.log(JSON.stringify(report));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
