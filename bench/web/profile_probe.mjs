// scratch: CPU profile of the first visit (not committed)
import { mkdtempSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium } from "../../tests/web/driver.mjs";
import { PHONES, serve } from "../../tests/web/lib.mjs";
const [site] = process.argv.slice(2);
const root = mkdtempSync(join(tmpdir(), "dravelle-pp-"));
symlinkSync(site, join(root, "app"));
const server = await serve(root);
const browser = await launchChromium();
const context = await browser.newContext({ ...PHONES.android, serviceWorkers: "block" });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 50 });
await cdp.send("Profiler.start");
await page.goto(`${server.url}app/?bench`);
await page.waitForFunction(() => window.DravellePage && window.DravellePage.figures && window.DravellePage.figures().firstFrameAt, null, { timeout: 20000 });
const { profile } = await cdp.send("Profiler.stop");
const first = await page.evaluate(() => window.DravellePage.figures().firstFrameAt);
const origin = await page.evaluate(() => performance.timeOrigin);
writeFileSync("/tmp/tl/profile.cpuprofile", JSON.stringify(profile));
// self time per function and a timeline of top frames in 5 ms buckets
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const parent = new Map();
for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
const self = new Map();
let t = profile.startTime;
const buckets = new Map();
const startMs = profile.startTime / 1000 - origin;  // profile times are in µs, monotonic; approximate
for (let i = 0; i < profile.samples.length; ++i) {
  t += profile.timeDeltas[i];
  const n = byId.get(profile.samples[i]);
  const cf = n.callFrame;
  const key = `${cf.functionName || "(anon)"} ${cf.url.replace(/.*\//, "")}:${cf.lineNumber}`;
  self.set(key, (self.get(key) || 0) + profile.timeDeltas[i] / 1000);
  // outermost script frame
  let m = n; let top = null;
  while (m) { if (m.callFrame.url) top = m; m = byId.get(parent.get(m.id)); }
  const tk = top ? `${top.callFrame.functionName || "(anon)"} ${top.callFrame.url.replace(/.*\//, "")}:${top.callFrame.lineNumber}` : cf.functionName;
  const b = Math.floor((t - profile.startTime) / 5000) * 5;
  if (!buckets.has(b)) buckets.set(b, new Map());
  buckets.get(b).set(tk, (buckets.get(b).get(tk) || 0) + profile.timeDeltas[i] / 1000);
}
console.log("first frame", first);
console.log([...self].filter(([k]) => !/^\(idle\)/.test(k)).sort((a, b) => b[1] - a[1]).slice(0, 40).map(([k, v]) => `${v.toFixed(1)}\t${k}`).join("\n"));
console.log("--- timeline (ms since profile start: top frames)");
for (const [b, m] of [...buckets].sort((a, b) => a[0] - b[0])) {
  const s = [...m].filter(([k]) => !/idle/.test(k)).sort((a, b) => b[1] - a[1]).slice(0, 3).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(" | ");
  if (s) console.log(b, s);
}
await browser.close();
server.stop();
