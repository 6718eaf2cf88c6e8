// A browser killed straight after a Done keeps the set: the app shows the rest screen when the set
// is written, and the write outlasts the browser's process once the page's durable copy has
// committed. Chromium's browser process is SIGKILLed, by its id, at set times after the rest
// screen shows, then started again on the same profile.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { ENGINE, scratchDir, serve, sleep } from "./driver.mjs";
import { doOneSet, savedTotal, screen } from "./lib.mjs";
import { SAVE_KEY, startApp } from "./sessions.mjs";

const CHROMIUM = process.env.DRAVELLE_CHROMIUM || "/usr/bin/chromium";
const DELAYS_MS = [100, 500, 1000, 3000];
const RUNS = 5;

// Chromium on `profile`, started here so that its process id is known; connected over DevTools.
async function chromiumOn(profile) {
  const { chromium } = await import("playwright-core");
  const child = spawn(CHROMIUM, ["--headless", "--no-sandbox", "--disable-gpu",
    "--disable-dev-shm-usage", "--mute-audio", "--no-first-run", "--no-default-browser-check",
    "--remote-debugging-port=0", `--user-data-dir=${profile}`, "--window-size=390,844",
    "about:blank"], { stdio: ["ignore", "ignore", "pipe"], detached: true });
  const address = await new Promise((resolve, reject) => {
    let seen = "";
    child.stderr.on("data", (chunk) => {
      seen += chunk;
      const match = /DevTools listening on (ws:\S+)/.exec(seen);
      if (match) resolve(match[1]);
    });
    child.on("exit", (code) => reject(new Error(`chromium exited ${code}: ${seen}`)));
  });
  const browser = await chromium.connectOverCDP(address);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || await context.newPage();
  await page.setViewportSize({ width: 390, height: 844 });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    page,
    touch: (x, y) => page.mouse.click(x, y),
    // The browser process alone, as a phone's system ends it; what it leaves behind goes after.
    async kill() {
      process.kill(child.pid, "SIGKILL");
      await exited;
      try { process.kill(-child.pid, "SIGKILL"); } catch { /* nothing left */ }
    },
    async close() {
      await browser.close().catch(() => {});
      await Promise.race([exited, sleep(5000)]);
      try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
    },
  };
}

// Polls the page's state often, so that "shown" is the moment the rest screen first drew.
async function restShown(page) {
  for (;;) {
    const s = await page.evaluate(() => window.dravelle.state());
    if (s && screen(s) === "rest_control") return s;
    await sleep(5);
  }
}

test("a browser killed 100 ms to 3 s after a Done keeps the set, 5 runs of 5 at each delay",
  { skip: ENGINE === "chromium" ? false : `${ENGINE}: the test starts and kills Chromium's own process` },
  async () => {
    const site = await serve();
    try {
      // One profile for each delay, the delays side by side; the runs of a delay one by one.
      const rows = await Promise.all(DELAYS_MS.map(async (delay) => {
        const profile = scratchDir();
        let browser = null;
        try {
          browser = await chromiumOn(profile.dir);
          // A returning user: no fitness question before the first set.
          await browser.page.goto(site.url);
          await browser.page.evaluate((k) => localStorage.setItem(k, "[save1]\nFirsttime=0\n"), SAVE_KEY);
          await browser.close();  // an orderly close, which writes localStorage out
          browser = await chromiumOn(profile.dir);
          let expected = 0;
          let kept = 0;
          for (let run = 0; run <= RUNS; ++run) {
            const session = await startApp(browser.page, site.url, browser.touch);
            const found = savedTotal(await session.read());
            if (run > 0 && found === expected) ++kept;
            if (run === RUNS) break;
            await doOneSet(session);
            expected = savedTotal(await restShown(browser.page));
            await sleep(delay);
            await browser.kill();
            browser = await chromiumOn(profile.dir);
          }
          return { delay, kept };
        } finally {
          if (browser) await browser.close();
          profile.remove();
        }
      }));
      for (const row of rows) {
        assert.equal(row.kept, RUNS, `killed ${row.delay} ms after the rest screen: kept ${row.kept} of ${RUNS}`);
      }
    } finally {
      site.stop();
    }
  });
