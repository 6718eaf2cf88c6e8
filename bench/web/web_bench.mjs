// Figures of the browser app against a bare page that draws one line of text on a canvas, side by
// side in one run: navigation to the first drawn frame, a repeat visit on a slower CPU, transfer
// size (gzip) of what the page loads, main-thread time per frame on the busiest screen, CPU time
// over 10 s on still screens (the page's main thread, and the whole browser).
//   node web_bench.mjs SITE ROUTE_TOOL       (run by scripts/web-bench.sh)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, symlinkSync, copyFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { launchChromium, wrapChromiumPage } from "../../tests/web/driver.mjs";
import { PHONES, Session, closeAdvert, openApp, serve, tapLayout } from "../../tests/web/lib.mjs";
import { browserCpu } from "./browser_cpu.mjs";
import { serveSite } from "./serve_site.mjs";

const [site, route] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const root = mkdtempSync(join(tmpdir(), "dravelle-bench-"));
symlinkSync(site, join(root, "app"));
copyFileSync(join(here, "bare.html"), join(root, "bare.html"));
copyFileSync(join(here, "floor.html"), join(root, "floor.html"));
const RUNS = Number(process.env.DRAVELLE_BENCH_RUNS || 10);

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const pct = (list, p) => [...list].sort((a, b) => a - b)[Math.min(list.length - 1, Math.floor(list.length * p))];
const ms = (v) => `${v.toFixed(1)} ms`;

async function firstFrame(browser, url, read) {
  const context = await browser.newContext({ ...PHONES.android, serviceWorkers: "block" });
  const page = await context.newPage();
  const bytes = new Map();
  page.on("response", (r) => bytes.set(new URL(r.url()).pathname, true));
  await page.goto(url);
  await page.waitForFunction(read, null, { timeout: 20000 });
  const at = await page.evaluate(read);
  await context.close();
  return { at, paths: [...bytes.keys()] };
}

// A repeat visit, as a phone opens the app every day: the page visited once, then opened again
// with a CPU four times slower (the HTTP cache and the page's storage as the first visit left
// them). Resolves to when the first frame was drawn, in ms after the navigation.
async function repeatVisit(browser, url, read) {
  const context = await browser.newContext({ ...PHONES.android, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(read, null, { timeout: 20000 });
  await page.waitForTimeout(300);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(url);
  await page.waitForFunction(read, null, { timeout: 60000 });
  const at = await page.evaluate(read);
  await context.close();
  return at;
}

// A first visit on a slow phone: Slow 4G as Lighthouse's mobile preset has it (562.5 ms latency,
// 1474.56 kbit/s down, 607.5 kbit/s up) and a CPU four times slower. Resolves to when the page
// first painted something (the splash) and when the app's first frame was shown, in ms.
async function coldLoad(browser, url) {
  const context = await browser.newContext({ ...PHONES.android, serviceWorkers: "block" });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 562.5, downloadThroughput: 1474.56 * 1024 / 8,
    uploadThroughput: 607.5 * 1024 / 8,
  });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await page.goto(url, { waitUntil: "commit" });
  const read = () => window.DravellePage && window.DravellePage.figures &&
    window.DravellePage.figures().firstFrameAt;
  await page.waitForFunction(read, null, { timeout: 60000, polling: 100 });
  const figures = await page.evaluate(() => {
    const paint = performance.getEntriesByName("first-contentful-paint")[0];
    return { splash: paint ? paint.startTime : NaN, frame: window.DravellePage.figures().firstFrameAt };
  });
  await context.close();
  return figures;
}

function gzipOf(paths) {
  let total = 0;
  for (const path of paths) {
    let file = join(root, decodeURIComponent(path));
    if (path.endsWith("/")) file = join(file, "index.html");
    if (!existsSync(file)) continue;
    total += gzipSync(readFileSync(file), { level: 9 }).length;
  }
  return total;
}


// The whole browser's CPU seconds over the last cpuOver.
let lastBrowserCpu = 0;

// Main-thread task time of the page, and CPU time of the whole browser, over `seconds`.
async function cpuOver(page, seconds) {
  const client = await page.context().newCDPSession(page);
  await client.send("Performance.enable");
  const metric = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "TaskDuration").value;
  };
  const before = await metric();
  const browserBefore = browserCpu();
  await page.waitForTimeout(seconds * 1000);
  const main = (await metric()) - before;
  lastBrowserCpu = browserCpu() - browserBefore;
  return main;
}

const server = await serve(root);
const browser = await launchChromium();
try {
  const app = `${server.url}app/?bench`;  // ?bench: the page keeps its figures
  const bare = `${server.url}bare.html`;
  const floor = `${server.url}floor.html`;
  const appTimes = [];
  const bareTimes = [];
  const floorTimes = [];
  let appPaths = [];
  let barePaths = [];
  for (let i = 0; i < RUNS; ++i) {
    const b = await firstFrame(browser, bare, () => window.firstFrameAt);
    const a = await firstFrame(browser, app, () => window.DravellePage && window.DravellePage.figures().firstFrameAt);
    floorTimes.push((await firstFrame(browser, floor, () => window.firstFrameAt)).at);
    bareTimes.push(b.at);
    appTimes.push(a.at);
    appPaths = a.paths;
    barePaths = b.paths;
  }
  const repeatApp = [];
  const repeatFloor = [];
  for (let i = 0; i < RUNS; ++i) {
    repeatFloor.push(await repeatVisit(browser, floor, () => window.firstFrameAt));
    repeatApp.push(await repeatVisit(browser, app,
      () => window.DravellePage && window.DravellePage.figures().firstFrameAt));
  }
  const slowRuns = Number(process.env.DRAVELLE_BENCH_SLOW_RUNS || 5);
  const served = await serveSite(site);
  const slow = [];
  try {
    for (let i = 0; i < slowRuns; ++i) slow.push(await coldLoad(browser, `${served.url}?bench`));
  } finally {
    served.stop();
  }

  // Everything the page loads, the service worker's copy of the site included.
  const sw = readFileSync(join(site, "sw.js"), "utf8");
  const cached = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1].replace(/,\]$/, "]"))
    .map((f) => `/app/${f === "./" ? "" : f}`);
  const everything = [...new Set([...appPaths, ...cached, "/app/sw.js"])];

  // The busiest screen: the record's first page, with a history behind it; every frame drawn
  // whole for three seconds by telling the page its size changed.
  const context = await browser.newContext(PHONES.android);
  const page = wrapChromiumPage(await context.newPage());
  const data = mkdtempSync(join(tmpdir(), "dravelle-bench-data-"));
  const script = execFileSync(route, ["record_1", data]).toString().trim().split("\n");
  await page.goto(app);
  await page.evaluate((t) => localStorage.setItem("dravelle/savedata.ini", t),
    readFileSync(join(data, "savedata.ini"), "latin1"));
  rmSync(data, { recursive: true, force: true });
  await openApp(page, app);
  const session = new Session(page);
  await closeAdvert(session);
  for (const line of script) {
    const [command, x, y] = line.split(" ");
    if (command === "frames") {
      const from = (await session.read()).frame;
      await session.until((s) => s.frame >= from + Number(x));
    } else if (command === "tap") {
      await tapLayout(page, Number(x), Number(y));
    }
  }
  await session.onScreen("record_control");
  const commands = (await session.read()).draw.length;
  const drawn = await page.evaluate(async () => {
    const start = window.DravellePage.figures().drawTimes.length;
    const end = performance.now() + 3000;
    await new Promise((resolve) => {
      const tick = () => {
        window.dispatchEvent(new Event("resize"));
        if (performance.now() < end) requestAnimationFrame(tick); else resolve();
      };
      requestAnimationFrame(tick);
    });
    return window.DravellePage.figures().drawTimes.slice(start);
  });
  await page.waitForTimeout(500);
  const appCpu = await cpuOver(page.native, 10);
  const settledCpu = await cpuOver(page.native, 10);  // the next 10 s: a screen still for a while
  const recordBrowser = lastBrowserCpu;
  await context.close();

  // The start screen, whose icon moves: still but for it.
  const startContext = await browser.newContext(PHONES.android);
  const startPage = wrapChromiumPage(await startContext.newPage());
  await openApp(startPage, app);
  const startSession = new Session(startPage);
  await closeAdvert(startSession);
  await startSession.onScreen("start_control");
  await startPage.waitForTimeout(1500);
  const startCpu = await cpuOver(startPage.native, 10);
  const startBrowser = lastBrowserCpu;
  await startContext.close();

  const bareContext = await browser.newContext(PHONES.android);
  const barePage = await bareContext.newPage();
  await barePage.goto(bare);
  await barePage.waitForFunction(() => window.firstFrameAt);
  await barePage.waitForTimeout(2000);  // as settled as the app's screens are
  const bareCpu = await cpuOver(barePage, 10);
  const bareBrowser = lastBrowserCpu;
  await barePage.goto(`${bare}?loop`);
  await barePage.waitForFunction(() => window.firstFrameAt);
  const loopCpu = await cpuOver(barePage, 10);
  await bareContext.close();

  const appFirst = median(appTimes);
  const bareFirst = median(bareTimes);
  console.log(`runs: ${RUNS}, ${PHONES.android.viewport.width}x${PHONES.android.viewport.height} at ${PHONES.android.deviceScaleFactor}x, headless chromium`);
  console.log(`first drawn frame after navigation, median: app ${ms(appFirst)}, bare page ${ms(bareFirst)}, ratio ${(appFirst / bareFirst).toFixed(2)}`);
  console.log(`  app runs: ${appTimes.map((t) => t.toFixed(0)).join(" ")}`);
  console.log(`  bare runs: ${bareTimes.map((t) => t.toFixed(0)).join(" ")}`);
  const floorFirst = median(floorTimes);
  console.log(`  a page that only compiles the app's wasm and loads one of its fonts, then draws the line: ${ms(floorFirst)} (${(floorFirst / bareFirst).toFixed(2)} of the bare page; the app is ${(appFirst / floorFirst).toFixed(2)} of it)`);
  console.log(`  floor runs: ${floorTimes.map((t) => t.toFixed(0)).join(" ")}`);
  console.log(`repeat visit with a 4x slower CPU, median: app ${ms(median(repeatApp))}, floor page ${ms(median(repeatFloor))}, ratio ${(median(repeatApp) / median(repeatFloor)).toFixed(2)}`);
  console.log(`  app runs: ${repeatApp.map((t) => t.toFixed(0)).join(" ")}; floor runs: ${repeatFloor.map((t) => t.toFixed(0)).join(" ")}`);
  const splash = median(slow.map((r) => r.splash));
  const shown = median(slow.map((r) => r.frame));
  console.log(`cold first visit, Slow 4G and a 4x slower CPU, served by tools/web/serve.py, median of ${slowRuns}: first contentful paint (the splash) ${ms(splash)}, app's first frame ${ms(shown)}`);
  console.log(`  runs (paint/frame): ${slow.map((r) => `${r.splash.toFixed(0)}/${r.frame.toFixed(0)}`).join(" ")}`);
  console.log(`transfer (gzip -9), first visit: app ${(gzipOf(appPaths) / 1024).toFixed(1)} KiB in ${appPaths.length} files; everything incl. the offline copy ${(gzipOf(everything) / 1024).toFixed(1)} KiB in ${everything.length} files; bare ${(gzipOf(barePaths) / 1024).toFixed(1)} KiB`);
  console.log(`main-thread time per drawn frame, record page 1 (${commands} draw commands), ${drawn.length} frames: median ${ms(median(drawn))}, p95 ${ms(pct(drawn, 0.95))}, max ${ms(Math.max(...drawn))}`);
  console.log(`main-thread task time over 10 s on a still screen: app ${ms(appCpu * 1000)}, bare page ${ms(bareCpu * 1000)}, bare page with an empty animation-frame loop ${ms(loopCpu * 1000)}`);
  console.log(`  the app over the 10 s after those, the screen still for 10.5 s at their start: ${ms(settledCpu * 1000)}`);
  const core = (seconds) => `${(seconds * 10).toFixed(2)} %`;
  console.log(`still screens, CPU of the whole browser over 10 s (share of one core): record page ${core(recordBrowser)}, start screen ${core(startBrowser)}, bare page ${core(bareBrowser)}; ratios ${(recordBrowser / bareBrowser).toFixed(2)}x / ${(startBrowser / bareBrowser).toFixed(2)}x`);
  console.log(`still screens, main-thread task time against the bare page: record page ${(settledCpu / bareCpu).toFixed(2)}x (the 10 s after the first), start screen ${ms(startCpu * 1000)} over 10 s, ${(startCpu / bareCpu).toFixed(2)}x`);
} finally {
  await browser.close().catch(() => {});
  server.stop();
  rmSync(root, { recursive: true, force: true });
}
