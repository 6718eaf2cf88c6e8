// scratch: timeline of the first visit (not committed)
import { mkdtempSync, symlinkSync, copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../tests/web/driver.mjs";
import { PHONES, serve } from "../../tests/web/lib.mjs";
const [site] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const root = mkdtempSync(join(tmpdir(), "dravelle-tl-"));
symlinkSync(site, join(root, "app"));
copyFileSync(join(here, "floor.html"), join(root, "floor.html"));
const server = await serve(root);
const browser = await launchChromium();
const N = Number(process.env.N || 7);
const rows = [];
for (let i = 0; i < N; ++i) {
  for (const which of ["floor", "app"]) {
    const context = await browser.newContext({ ...PHONES.android, serviceWorkers: "block" });
    const page = await context.newPage();
    const url = which === "app" ? `${server.url}app/?bench` : `${server.url}floor.html`;
    page.on("console", (m) => console.log(which, m.text().slice(0, 200))); page.on("pageerror", (e) => console.log(which, "ERR", String(e).slice(0, 300)));
    await page.goto(url);
    const read = which === "app" ? () => window.DravellePage && window.DravellePage.figures && window.DravellePage.figures().firstFrameAt : () => window.firstFrameAt;
    await page.waitForFunction(read, null, { timeout: 20000 });
    const t = await page.evaluate(() => {
      const r = {};
      for (const e of performance.getEntriesByType("resource")) r[e.name.replace(/.*\//, "").replace(/\?.*/, "")] = [Math.round(e.startTime), Math.round(e.responseEnd)];
      const nav = performance.getEntriesByType("navigation")[0];
      r.html = [Math.round(nav.responseStart), Math.round(nav.responseEnd), Math.round(nav.domInteractive), Math.round(nav.domContentLoadedEventStart)];
      for (const m of performance.getEntriesByType("mark")) r[m.name] = Math.round(m.startTime * 10) / 10;
      if (window.DravellePage && window.DravellePage.figures) { const f = window.DravellePage.figures(); r.first = Math.round(f.firstFrameAt * 10) / 10; r.marks = f.marks; }
      else r.first = Math.round(window.firstFrameAt * 10) / 10;
      return r;
    });
    rows.push([which, t]);
    await context.close();
  }
}
for (const [w, t] of rows) console.log(w, JSON.stringify(t));
await browser.close();
server.stop();
