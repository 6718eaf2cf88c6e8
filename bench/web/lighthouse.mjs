// Lighthouse (pinned in this folder's package.json) on the mobile preset, against the site served
// by tools/web/serve.py in Debian's chromium: the four scores and every audit that fails.
//   node lighthouse.mjs SITE       (run by scripts/web-bench.sh)
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import lighthouse from "lighthouse";
import { serveSite } from "./serve_site.mjs";

const [site] = process.argv.slice(2);
const CHROMIUM = process.env.DRAVELLE_CHROMIUM || "/usr/bin/chromium";

function launchChromium(profile) {
  return new Promise((resolve, reject) => {
    const child = spawn(CHROMIUM, ["--headless=new", "--no-sandbox", "--disable-gpu",
      "--disable-dev-shm-usage", "--mute-audio", "--no-first-run", "--no-default-browser-check",
      "--remote-debugging-port=0", `--user-data-dir=${profile}`, "about:blank"],
    { stdio: ["ignore", "ignore", "pipe"] });
    let seen = "";
    child.stderr.on("data", (chunk) => {
      seen += chunk;
      const match = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(seen);
      if (match) {
        resolve({ port: Number(match[1]),
                  stop: () => new Promise((done) => { child.once("exit", done); child.kill(); }) });
      }
    });
    child.on("exit", (code) => reject(new Error(`chromium exited ${code}: ${seen.slice(0, 400)}`)));
  });
}

const profile = mkdtempSync(join(tmpdir(), "dravelle-lighthouse-"));
const served = await serveSite(site);
let chromium = null;
try {
  chromium = await launchChromium(profile);
  const { lhr } = await lighthouse(served.url, {
    port: chromium.port, output: "json", logLevel: "error",
    onlyCategories: ["performance", "accessibility", "best-practices", "seo"],
  });
  const scores = Object.values(lhr.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
  console.log(`Lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor} preset ` +
    `(${lhr.configSettings.throttlingMethod} throttling): ${scores.join(", ")}`);
  const metrics = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
    "cumulative-layout-shift", "speed-index"]
    .map((id) => `${id} ${lhr.audits[id].displayValue || lhr.audits[id].errorMessage}`);
  console.log(`  ${metrics.join(", ")}`);
  const failing = Object.values(lhr.audits)
    .filter((a) => a.score !== null && a.score < 0.9 &&
      !["informative", "notApplicable", "manual"].includes(a.scoreDisplayMode));
  if (failing.length === 0) console.log("  no failing audits");
  for (const a of failing) {
    console.log(`  failing: ${a.id} (${a.title})${a.displayValue ? `: ${a.displayValue}` : ""}`);
  }
  if (lhr.runWarnings.length > 0) console.log(`  warnings: ${lhr.runWarnings.join(" | ")}`);
} finally {
  if (chromium) await chromium.stop();
  served.stop();
  rmSync(profile, { recursive: true, force: true });
}
