// What a still screen costs in each engine that phones use: CPU time of the whole browser (every
// process below this one, read from /proc) over SECONDS on the app's record page and start
// screen, against the bare canvas page (bare.html), in one run. The engine is the browser tests'
// DRAVELLE_ENGINE (chromium, firefox or webkit), driven through their driver layer.
//   DRAVELLE_ENGINE=firefox node still_engines.mjs SITE [SECONDS]     (10 unless told)
import { copyFileSync, mkdtempSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { ENGINE, sleep, withSite } from "../../tests/web/driver.mjs";
import { Session, closeAdvert, openApp } from "../../tests/web/lib.mjs";
import { browserCpu } from "./browser_cpu.mjs";

const [site, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const here = dirname(fileURLToPath(import.meta.url));
const root = mkdtempSync(join(tmpdir(), "dravelle-still-"));
symlinkSync(site, join(root, "app"));
copyFileSync(join(here, "bare.html"), join(root, "bare.html"));

// The share of one core the browser used over the next `seconds`, after `settle` ms.
async function share(settle) {
  await sleep(settle);
  const before = browserCpu();
  await sleep(seconds * 1000);
  return (browserCpu() - before) / seconds;
}

const pct = (v) => `${(v * 100).toFixed(2)} %`;
try {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "android" });
    const page = await context.newPage();
    await openApp(page, `${url}app/`);
    const session = new Session(page);
    await closeAdvert(session);  // the first touch: the page's audio starts
    await session.onScreen("start_control");
    const start = await share(1500);
    await session.tapSprite("spr_record");
    await session.onScreen("record_control");
    const record = await share(1500);
    await context.close();
    // The bare page last, in a context of its own: the browser's own start has long settled.
    const bareContext = await browser.newContext({ phone: "android" });
    const barePage = await bareContext.newPage();
    await barePage.goto(`${url}bare.html`);
    await barePage.waitForFunction(() => window.firstFrameAt);
    const bare = await share(3000);
    await bareContext.close();
    console.log(`${ENGINE}, still screens over ${seconds} s, whole browser: bare page ${pct(bare)}, ` +
      `record page ${pct(record)} (${(record / bare).toFixed(2)}x), start screen ${pct(start)} (${(start / bare).toFixed(2)}x)`);
  }, { root });
} finally {
  rmSync(root, { recursive: true, force: true });
}
