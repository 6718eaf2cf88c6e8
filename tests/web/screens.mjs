// Screenshots of every screen in the phone browser, walked by the kit's screen routes (the same
// ones scripts/screens.sh walks through the driver): docs/screens/web/NAME.png.
//   node screens.mjs ROUTE_TOOL OUT_DIR        (DRAVELLE_SITE names the site folder;
//                                               DRAVELLE_ENGINE the engine, chromium unless told;
//                                               DRAVELLE_SCHEME=dark a system set to dark, in Chromium)
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  Session, closeAdvert, frames, openApp, playRoute, scratchDir, tapLayout, withSite,
} from "./lib.mjs";

const [route, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });
const names = execFileSync(route, ["--list"]).toString().trim().split("\n");


await withSite(async ({ url, browser }) => {
  for (const name of names) {
    const data = scratchDir();
    try {
      const script = execFileSync(route, [name, data.dir]).toString().trim().split("\n");
      const save = join(data.dir, "savedata.ini");
      const text = existsSync(save) ? readFileSync(save, "latin1") : null;
      const context = await browser.newContext({ phone: "android" });
      const page = await context.newPage();
      if (process.env.DRAVELLE_SCHEME === "dark") await page.native.emulateMedia({ colorScheme: "dark" });
      await openApp(page, url);
      await page.evaluate((t) => {
        localStorage.clear();
        localStorage.setItem("dravelle-reminder-card", "shown");  // the screens, not the cards
        localStorage.setItem("dravelle-keep-card", "shown");
        if (t !== null) localStorage.setItem("dravelle/savedata.ini", t);
      }, text);
      await openApp(page, url);
      const session = new Session(page);
      if (name === "start") {
        await session.until(() => session.events.some((e) => e.ads === "show"));
        await frames(session, 5);
        await page.screenshot({ path: join(out, "interstitial.png") });
      }
      await closeAdvert(session);
      await playRoute(session, page, script);
      await frames(session, 20);
      await page.screenshot({ path: join(out, `${name}.png`) });
      console.log(join(out, `${name}.png`));
      if (name === "start") {
        // The fitness test's prompt, as the phone shows it.
        await tapLayout(page, 320, 500);
        await page.locator("#prompt-number").waitFor({ state: "visible" });
        await page.screenshot({ path: join(out, "prompt.png") });
        console.log(join(out, "prompt.png"));
        // A second page while this one runs the app.
        const other = await context.newPage();
        if (process.env.DRAVELLE_SCHEME === "dark") await other.native.emulateMedia({ colorScheme: "dark" });
        await other.goto(url);
        await other.locator("#elsewhere").waitFor({ state: "visible" });
        await other.screenshot({ path: join(out, "another_page.png") });
        console.log(join(out, "another_page.png"));
      }
      await context.close();
    } finally {
      data.remove();
    }
  }
});
