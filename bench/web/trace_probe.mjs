// scratch: trace of the first visit (not committed)
import { mkdtempSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium } from "../../tests/web/driver.mjs";
import { PHONES, serve } from "../../tests/web/lib.mjs";
const [site, which = "app"] = process.argv.slice(2);
const root = mkdtempSync(join(tmpdir(), "dravelle-tp-"));
symlinkSync(site, join(root, "app"));
const server = await serve(root);
const browser = await launchChromium();
const context = await browser.newContext({ ...PHONES.android, serviceWorkers: "block" });
const page = await context.newPage();
await context.addInitScript(() => { window.__t0 = performance.now(); console.timeStamp("dravelle-t0"); });
await browser.startTracing(page, { categories: ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "blink", "loading"] });
await page.goto(`${server.url}app/?bench`);
await page.waitForFunction(() => window.DravellePage && window.DravellePage.figures && window.DravellePage.figures().firstFrameAt, null, { timeout: 20000 });
const first = await page.evaluate(() => window.DravellePage.figures().firstFrameAt);
const buf = await browser.stopTracing();
const trace = JSON.parse(buf.toString());
const events = trace.traceEvents || trace;
// renderer main thread: the thread named CrRendererMain of the page's process
console.log("events", events.length, [...new Set(events.map((e) => e.name))].slice(0, 40).join(",")); const mains = events.filter((e) => e.name === "thread_name" && e.args.name === "CrRendererMain").map((e) => `${e.pid}:${e.tid}`);
const stamp0 = events.filter((e) => e.name === "TimeStamp" && JSON.stringify(e.args).includes("dravelle-t0")).pop();
const at0 = await page.evaluate(() => window.__t0);
const nav = { ts: stamp0.ts - at0 * 1000, pid: stamp0.pid, tid: stamp0.tid };
const t0 = nav ? nav.ts : 0;
const mainKey = nav ? `${nav.pid}:${nav.tid}` : mains[0];
const X = events.filter((e) => `${e.pid}:${e.tid}` === mainKey && e.ph === "X" && e.dur !== undefined).sort((a, b) => a.ts - b.ts);
// top-level only: events not inside an earlier one
const top = [];
let end = -1;
for (const e of X) { if (e.ts >= end) { top.push(e); end = e.ts + e.dur; } }
console.log("first frame", first.toFixed(1));
for (const e of top) {
  const at = (e.ts - t0) / 1000;
  if (at < -5 || at > first + 5 || e.dur < 300) continue;
  // children summary
  const kids = X.filter((k) => k !== e && k.ts >= e.ts && k.ts + k.dur <= e.ts + e.dur && k.dur > 500);
  const by = new Map();
  for (const k of kids) by.set(k.name, (by.get(k.name) || 0) + k.dur / 1000);
  const detail = [...by].sort((a, b) => b[1] - a[1]).slice(0, 6).map(([n, d]) => `${n} ${d.toFixed(1)}`).join(", ");
  const url = e.args && e.args.data && (e.args.data.url || e.args.data.functionName) || "";
  console.log(`${at.toFixed(1).padStart(6)} +${(e.dur / 1000).toFixed(1).padStart(5)} ${e.name} ${String(url).replace(/.*\//, "").slice(0, 30)} :: ${detail}`);
}
await browser.close();
server.stop();
