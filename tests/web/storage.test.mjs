// The save file in the page's storage: it survives reloads and restarts, a Done is kept however
// soon the page goes, and damaged or refused storage leaves the app running.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  PHONES, Session, closeAdvert, doOneSet, launchProfile, openApp, savedTotal, scratchDir, serve,
  screen, skipUnless, started as firstFrame, withSite,
} from "./lib.mjs";
import { storedCopies } from "./sessions.mjs";

const KEY = "dravelle/savedata.ini";

async function started(page, url) {
  await openApp(page, url);
  const session = new Session(page);
  await closeAdvert(session);
  return session;
}

for (const phone of Object.keys(PHONES)) {
  test(`a reload and a browser restart keep the history on ${phone}`, async (t) => {
    const server = await serve();
    const profile = scratchDir();
    let context = null;
    try {
      context = await launchProfile(profile.dir, phone, { site: server });
      let page = await context.firstPage();
      let session = await started(page, server.url);
      const done = await doOneSet(session);
      const total = savedTotal(done);
      assert.ok(total > 0);
      await page.reload();
      session = await started(page, server.url);
      assert.equal(savedTotal(await session.read()), total, "after a reload");
      await context.close();
      context = null;
      await t.test("after a browser restart", { skip: skipUnless("restartProfile") }, async () => {
        context = await launchProfile(profile.dir, phone, { site: server });
        page = await context.firstPage();
        session = await started(page, server.url);
        const back = await session.read();
        assert.equal(savedTotal(back), total, "after a restart");
        assert.match(await page.evaluate((k) => localStorage.getItem(k), KEY), /Total=\d+/);
      });
    } finally {
      if (context) await context.close().catch(() => {});
      server.stop();
      profile.remove();
    }
  });
}

test("a Done followed at once by a reload keeps that set's reps, 20 times in 20", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "android" })).newPage();
    let expected = 0;
    let kept = 0;
    for (let attempt = 0; attempt < 20; ++attempt) {
      const session = await started(page, url);
      const done = await doOneSet(session);
      expected = savedTotal(done);
      await page.reload();  // no wait: the app has called the set saved
      const back = await started(page, url);
      if (savedTotal(await back.read()) === expected) ++kept;
    }
    assert.equal(kept, 20);
  });
});

const DAMAGED = [
  { name: "bytes that are not text", text: "\u0000\u00ff\u00fe[save1]\u0000Total=zz" },
  { name: "a file cut off mid-line", text: "[save1]\nDay=1\nTot" },
  { name: "a section without its end", text: "[save1\nTotal=9\n" },
  { name: "text above U+00FF, a lone surrogate too",
    text: "[save1]\nTotal=7\n\u2603 no value\n[Date]\n0=1/2/2024 \ud83d\ude00\n\ud800\n" },
];

test("a damaged stored save is set aside and the app starts and saves afresh", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of DAMAGED) {
      const context = await browser.newContext({ phone: "iphone" });
      const page = await context.newPage();
      await openApp(page, url);  // the first visit's app must not read the store after this
      await page.evaluate(([k, t]) => localStorage.setItem(k, t), [KEY, row.text]);
      const session = await started(page, url);
      const done = await doOneSet(session);
      assert.equal(screen(done), "rest_control", row.name);
      const [kept, aside] = await page.evaluate((k) => [localStorage.getItem(k),
        Object.keys(localStorage).filter((key) => key.startsWith(`${k}.bad`))
          .map((key) => localStorage.getItem(key))], KEY);
      assert.match(kept, /Total=\d+/, row.name);
      assert.deepEqual(aside, [row.text], `${row.name}: the damaged copy is kept as it was`);
      await context.close();
    }
  });
});

// localStorage holds about 5.2 million characters a site here: neither copy fits twice there.
// IndexedDB, which has the room, keeps both, and its copy is the one a start takes.
const TOO_LARGE = [
  { name: "damage that is most of the file", noted: false,
    text: () => `[save1]\nFirsttime=0\nTotal=5\n${"x".repeat(3_000_000)}\n` },
  { name: "a long readable history and one damaged line", noted: true,
    text: () => {
      const days = 120_000;
      const dates = Array.from({ length: days }, (_, i) => `${i}=1/1/2024`).join("\n");
      const reps = Array.from({ length: days }, (_, i) => `${i}=30`).join("\n");
      return `[save1]\nFirsttime=0\nTotal=5\nDay=${days}\nbroken\n[Date]\n${dates}\n[Dailytotal]\n${reps}\n`;
    } },
];

test("a damaged stored save too large to copy twice in localStorage is set aside, and every later save goes in", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of TOO_LARGE) {
      const context = await browser.newContext(PHONES.android);
      const page = await context.newPage();
      await openApp(page, url);
      const size = await page.evaluate(([k, t]) => {
        localStorage.setItem(k, t);
        return t.length;
      }, [KEY, row.text()]);
      assert.ok(size > 2_700_000, row.name);
      const session = await started(page, url);
      for (let set = 0; set < 2; ++set) {
        if (set > 0) {
          await session.onScreen("rest_control");
          await session.tapSprite("spr_continue");
          await session.onScreen("set_control");
          await session.tapSprite("spr_done");
        } else {
          await doOneSet(session);
        }
        await session.until((s) => savedTotal(s) > 5 && s.frame > 0);
      }
      const s = await session.until((x) => screen(x) === "rest_control");
      assert.ok(!session.events.some((e) => /could not save/.test(e.log || "")),
        `${row.name}: ${JSON.stringify(session.events.filter((e) => e.log))}`);
      const { durable } = await storedCopies(page);
      const kept = durable[KEY];
      const aside = Object.keys(durable).filter((key) => key.startsWith(`${KEY}.bad`)).map((key) => durable[key]);
      assert.match(kept, new RegExp(`^Total=${savedTotal(s)}$`, "m"), row.name);
      assert.equal(aside.length, 1, row.name);
      assert.equal(aside[0], row.text(), `${row.name}: the damaged copy is kept as it was`);
      if (row.noted) assert.match(kept, /^119999=1\/1\/2024$/m, `${row.name}: the history is kept`);
      await context.close();
    }
  });
});

// localStorage alone full or refused (another app of the same site, a private window) is no full
// disk while IndexedDB has room: the save is stored there, and no failure is told.
const REFUSED = [
  {
    name: "a full localStorage",
    keepsOld: true,
    script: () => {
      Storage.prototype.setItem = function () {
        throw new DOMException("full", "QuotaExceededError");
      };
    },
  },
  {
    name: "a refused localStorage (a private window)",
    keepsOld: false,  // nothing of the store can be read, nor written
    script: () => {
      Object.defineProperty(window, "localStorage", {
        get() { throw new DOMException("denied", "SecurityError"); },
      });
    },
  },
];

test("full or refused localStorage: the save is stored in IndexedDB, with no word of a full disk", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of REFUSED) {
      const context = await browser.newContext({ phone: "android" });
      const page = await context.newPage();
      await openApp(page, url);
      const old = "[save1]\nTotal=5\nFirsttime=0\n";
      await page.evaluate(([k, t]) => localStorage.setItem(k, t), [KEY, old]);
      await context.addInitScript(row.script);
      const session = await started(page, url);
      const done = await doOneSet(session);
      assert.equal(screen(done), "rest_control", row.name);
      const total = savedTotal(done);
      assert.ok(total > (row.keepsOld ? 5 : 0), row.name);
      // The app goes on to the next set.
      await session.onScreen("rest_control");
      await session.tapSprite("spr_continue");
      await session.onScreen("set_control");
      if (row.keepsOld) {
        const stored = await page.evaluate((k) => Storage.prototype.getItem.call(localStorage, k), KEY);
        assert.equal(stored, old, `${row.name}: the old copy is kept`);
      }
      await page.reload();
      const back = await started(page, url);
      assert.equal(savedTotal(await back.read()), total, `${row.name}: stored`);
      assert.ok(!session.events.concat(back.events).some((e) => /could not save/.test(e.log || "")),
        `${row.name}: ${JSON.stringify(session.events.filter((e) => e.log))}`);
      await context.close();
    }
  });
});

test("Reset Everything clears the stored save, in the page and after a reload", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "iphone" })).newPage();
    await openApp(page, url);
    await page.evaluate((k) => localStorage.setItem(k, "[save1]\nFirsttime=0\nDay=3\nTotal=50\n"), KEY);
    const session = await started(page, url);
    await session.onScreen("start_control");
    await session.tapSprite("spr_setting");
    await session.onScreen("setting_control");
    // A write first, in the same visit, so that the file is one a rename put in place.
    await session.tapSprite("spr_hard");
    await session.until((s) => s.save !== null && /Progress/.test(JSON.stringify(s.save)) &&
      s.save.save1.Progress !== undefined);
    await session.page.waitForTimeout(600);
    await session.tapSprite("spr_reset_everthing");
    await session.onScreen("reset_control");
    await session.tapSprite("spr_reset_everthing");
    const after = await session.until((s) => screen(s) === "start_control" && s.save === null);
    assert.equal(after.globals.total, 0);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), KEY), null);
    // The app reads the file again on its next action: still nothing there.
    await page.reload();
    const back = await started(page, url);
    assert.equal((await back.read()).save, null);
  });
});

test("a second page of the app waits, and takes over when asked, with what the first saved", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "android" });
    const first = await context.newPage();
    const done = await doOneSet(await started(first, url));
    const total = savedTotal(done);
    assert.ok(total > 0);

    // Both pages share the store, each with its own copy of the file in memory: the second
    // must not run while the first does, or the later write would drop the other's days.
    const second = await context.newPage();
    await second.goto(url);
    await second.locator("#elsewhere").waitFor({ state: "visible" });
    assert.equal(await second.evaluate(() => window.dravelle.state()), null);

    await second.locator("#use-here").tap();
    const session = new Session(second);
    await firstFrame(second);
    await closeAdvert(session);
    assert.equal(savedTotal(await session.read()), total, "the second page reads the first's set");
    // The first page has stopped and waits in turn.
    await first.locator("#elsewhere").waitFor({ state: "visible" });
    assert.equal(await first.evaluate(() => window.dravelle.state()), null);

    // Closing the page that runs the app lets the waiting one run it.
    await second.close();
    await firstFrame(first);
    await first.locator("#elsewhere").waitFor({ state: "hidden" });
    assert.equal(savedTotal(await new Session(first).read()), total);
    await context.close();
  });
});
