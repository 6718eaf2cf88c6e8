// What coming back costs the page: Chromium's clock (Playwright's) jumps an hour and a day ahead on
// the screens a user leaves the app on, the page's next timer runs every frame of that time, and
// the time the jump took is set against a jump of one frame (which carries the driver's round trip
// and a paint: a catch-up cheaper than its noise prints near 0, or below). Prints medians over
// several runs.
//   node bench/web/catch_up.mjs SITE [RUNS]
import { Session, closeAdvert, openApp, screen, serve } from "../../tests/web/lib.mjs";
import { launchChromium, wrapChromiumPage } from "../../tests/web/driver.mjs";
import { PHONES } from "../../tests/web/driver.mjs";

const [site, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const SAVE = "[save1]\r\nProgress=121\r\nFirsttime=0\r\nTotal=40\r\nDay=3\r\n";

/** @type {Array<[string, (session: any) => Promise<void>]>} */
const scenarios = [
  ["start screen", async () => {}],
  ["set screen", async (s) => {
    await s.tapSprite("spr_training");
    await s.onScreen("training_control");
    await s.tapSprite("spr_start_today");
    await s.onScreen("set_control");
  }],
  ["rest (ends while away)", async (s) => {
    await s.tapSprite("spr_training");
    await s.onScreen("training_control");
    await s.tapSprite("spr_start_today");
    await s.onScreen("set_control");
    await s.tapSprite("spr_done");
    await s.until((x) => screen(x) === "rest_control");
  }],
];
/** @type {Array<[string, number]>} */
const aways = [["an hour", 3_600_000], ["a day", 86_400_000]];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function jump(page, ms) {
  const from = process.hrtime.bigint();
  await page.native.clock.fastForward(ms);
  await page.evaluate(() => 0);  // the timer it fired has run
  return Number(process.hrtime.bigint() - from) / 1e6;
}

const served = await serve(site);
const browser = await launchChromium();
try {
  console.log(`${"screen".padEnd(24)} ${"away".padEnd(8)} ${"frames".padStart(10)} ${"median ms".padStart(10)} ${"one frame ms".padStart(13)}`);
  for (const [name, reach] of scenarios) {
    for (const [away, ms] of aways) {
      const took = [];
      const single = [];
      let frames = 0;
      for (let run = 0; run < runs; ++run) {
        const context = await browser.newContext({ ...PHONES.android, timezoneId: "UTC" });
        const page = wrapChromiumPage(await context.newPage());
        await page.native.clock.install();
        await openApp(page, served.url);
        await page.evaluate((save) => {
          localStorage.clear();
          localStorage.setItem("dravelle-reminder-card", "shown");
          localStorage.setItem("dravelle/savedata.ini", save);
        }, SAVE);
        await openApp(page, served.url);
        const session = new Session(page);
        await closeAdvert(session);
        await session.onScreen("start_control");
        await reach(session);
        const base = [];
        for (let i = 0; i < 3; ++i) base.push(await jump(page, 34));
        const before = (await session.read()).frame;
        const long = await jump(page, ms);
        frames = (await session.read()).frame - before;
        took.push(long - median(base));
        single.push(median(base));
        await context.close();
      }
      console.log(`${name.padEnd(24)} ${away.padEnd(8)} ${String(frames).padStart(10)} ${median(took).toFixed(2).padStart(10)} ${median(single).toFixed(2).padStart(13)}`);
    }
  }
} finally {
  await browser.close();
  served.stop();
}
