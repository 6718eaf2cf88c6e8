// Stored means stored: the page calls a training day stored only once IndexedDB has committed
// it, whatever the durable store does (full, missing, slow to open, a newer release's), and a
// start takes the copy that is whole, whatever was done to the other.
//
// Faults are put in at the IndexedDB boundary by a script that runs before the page's own, the
// same on every engine; Chromium alone also gives a test a real quota of its own, which it takes
// (Firefox's and WebKit's quotas are fixed for the profile, far above what the app writes).
// A restart that keeps only what IndexedDB committed is a reload after localStorage has been
// emptied: what a killed browser that had not written localStorage out finds.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  ENGINE, Session, closeAdvert, openApp, savedTotal, screen, texts, withSite,
} from "./lib.mjs";
import { storedCopies } from "./sessions.mjs";

const KEY = "dravelle/savedata.ini";
const RETURNING = "[save1]\nFirsttime=0\n";

/// The app started on `page` (already loading or loaded), its advert closed.
async function started(page, url) {
  if (url) await openApp(page, url);
  else await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
  const session = new Session(page);
  await closeAdvert(session);
  return session;
}

/// Three sets, a rating, and the end screen's state.
async function trainDay(session) {
  await session.onScreen("start_control");
  // A store that fails at the start's own write says so at once: the message is read, then OK.
  await session.page.waitForTimeout(300);
  if (await session.page.locator("#message").isVisible()) await session.page.locator("#message-ok").click();
  await session.tapSprite("spr_training");
  await session.onScreen("training_control");
  await session.tapSprite("spr_start_today");
  for (let set = 1; set <= 3; ++set) {
    await session.onScreen("set_control");
    await session.tapSprite("spr_done");
    if (set === 3) break;
    await session.onScreen("rest_control");
    await session.tapSprite("spr_continue");
  }
  await session.onScreen("feedback_control");
  await session.tapSprite("spr_just_right");
  return session.onScreen("day_done_control");
}

const saidStored = (s) => texts(s).some((t) => /has been stored/.test(t));
const saidNotSaved = (s) => texts(s).some((t) => /could not be saved yet/.test(t));

/// The page's IndexedDB, opened at whatever version it has, for `body(files, meta)` in one
/// read-write transaction; resolves when it has committed.
function onDatabase(page, body) {
  return page.evaluate((source) => new Promise((resolve, reject) => {
    const request = indexedDB.open("dravelle");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const tx = db.transaction(["files", "meta"], "readwrite");
      // eslint-disable-next-line no-new-func
      new Function("files", "meta", source)(tx.objectStore("files"), tx.objectStore("meta"));
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onabort = () => { db.close(); reject(tx.error); };
    };
  }), `(${body})(files, meta)`);
}

// ---- the durable copy fails: a day is stored, or the end screen says it is not ----

const FAULTS = [
  { name: "no fault", stored: true },
  {
    name: "a real quota of one byte for the site (Chromium's own)",
    stored: false, why: /the disk is full/, engine: "chromium",
    before: async (page, context, url) => {
      const cdp = await context.cdp(page);
      await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(url).origin, quotaSize: 1 });
    },
  },
  {
    name: "IndexedDB full (every write refused for quota, at IDBObjectStore.put)",
    stored: false, why: /the disk is full/,
    script: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (this.transaction.mode === "readwrite") throw new DOMException("full", "QuotaExceededError");
        return put.apply(this, /** @type {any} */ (args));
      };
    },
  },
  {
    name: "IndexedDB full, then room again: the retry stores the day",
    stored: false, why: /the disk is full/, recovers: true,
    script: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (this.transaction.mode === "readwrite" && !window.roomAgain) {
          throw new DOMException("full", "QuotaExceededError");
        }
        return put.apply(this, /** @type {any} */ (args));
      };
    },
  },
  {
    name: "no IndexedDB at all",
    stored: false, why: /IndexedDB/,
    script: () => {
      Object.defineProperty(window, "indexedDB", { get: () => undefined, configurable: true });
    },
  },
  {
    name: "IndexedDB slow to open (6 s)",
    stored: true,
    script: () => {
      const open = IDBFactory.prototype.open;
      // The page gets a stand-in request that answers 6 s late.
      IDBFactory.prototype.open = /** @type {any} */ (function (/** @type {any} */ ...args) {
        if (args[0] !== "dravelle") return open.apply(this, args);
        const request = open.apply(this, args);
        const late = { result: undefined, error: null, onsuccess: null, onerror: null, onupgradeneeded: null };
        request.onupgradeneeded = (event) => {
          late.result = request.result;
          if (late.onupgradeneeded) late.onupgradeneeded(event);
        };
        const after = (name) => (event) => setTimeout(() => {
          late.result = name === "onsuccess" ? request.result : undefined;
          late.error = request.error;
          if (late[name]) late[name](event);
        }, 6000);
        request.onsuccess = after("onsuccess");
        request.onerror = after("onerror");
        return late;
      });
    },
  },
  {
    name: "a VersionError (a newer release's store, left by a rollback)",
    stored: false, why: /IndexedDB/,
    // The newer release's version, made by the test over the first visit's database.
    before: (page) => page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open("dravelle", 2);
      request.onupgradeneeded = () => request.result.createObjectStore("newer");
      request.onsuccess = () => { request.result.close(); resolve(); };
      request.onerror = () => reject(request.error);
    })),
  },
];

test("a day is stored only once IndexedDB holds it; else the end screen says it is not, and why, once", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of FAULTS) {
      if (row.engine && row.engine !== ENGINE) {
        console.log(`# ${row.name}: skipped on ${ENGINE}, which gives a test no quota of its own`);
        continue;
      }
      const context = await browser.newContext({ phone: "android" });
      console.log(`# ${row.name}`);
      try {
        const page = await context.newPage();
        await openApp(page, url);
        await page.evaluate(([k, t]) => localStorage.setItem(k, t), [KEY, RETURNING]);
        if (row.before) await row.before(page, context, url);
        if (row.script) await context.addInitScript(row.script);
        await page.reload();
        const session = await started(page);
        const end = await trainDay(session);
        // The end screen settles on one of its two answers.
        let told = await session.until((s) => screen(s) === "day_done_control" && (saidStored(s) || saidNotSaved(s)));
        const failures = session.events.filter((e) => /savedata\.ini: Dravelle could not save/.test(e.log || ""));
        if (row.stored) {
          assert.ok(saidStored(told), `${row.name}: ${texts(told).join(" | ")}`);
          assert.equal(failures.length, 0, `${row.name}: ${JSON.stringify(failures)}`);
        } else {
          assert.ok(saidNotSaved(told), `${row.name}: said ${texts(told).join(" | ")}`);
          assert.equal(failures.length, 1, `${row.name}: told once: ${JSON.stringify(failures)}`);
          assert.match(failures[0].log, row.why, row.name);
          assert.match(await page.locator("#message-text").textContent(), row.why, `${row.name}: the message`);
        }
        if (row.recovers) {
          await page.evaluate(() => { window.roomAgain = true; });
          const now = await session.until((s) => saidStored(s), 20000);
          assert.ok(saidStored(now), row.name);
          told = now;
        }
        const total = savedTotal(end);
        assert.ok(total > 0, row.name);
        // A restart on what IndexedDB committed: the day is there, or it was never called stored.
        await page.evaluate(() => localStorage.clear());
        await page.reload();
        const back = await started(page);
        const after = await back.read();
        if (saidStored(told)) {
          assert.equal(savedTotal(after), total, `${row.name}: called stored, and kept`);
          assert.equal(after.save.save1.Day, "1", row.name);
        }
      } finally {
        await context.close();
      }
    }
  });
});

// ---- the tamper table: the start keeps the whole copy, or says it could not ----

const HISTORY = "[save1]\nFirsttime=0\nDay=2\nTotal=60\nProgress=112\n[Date]\n0=1/1/2026\n1=3/1/2026\n" +
  "[Dailytotal]\n0=30\n1=30\n";
const OLDER = "[save1]\nFirsttime=0\nDay=1\nTotal=30\nProgress=111\n[Date]\n0=1/1/2026\n[Dailytotal]\n0=30\n";
const GARBAGE = "\u0000\u00ff[save1\nTot\u0001";

// In the page: the CRC-32 and the manifest check as the store makes them, for a copy written
// whole by hand.
const MANIFEST_OF = `(generation, files) => {
  const crc = (bytes) => {
    let c = 0xFFFFFFFF;
    for (const b of bytes) {
      c ^= b;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    }
    return ((c ^ 0xFFFFFFFF) >>> 0).toString(16).padStart(8, "0");
  };
  const bytes = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0));
  const sums = {};
  for (const key of Object.keys(files).sort()) sums[key] = crc(bytes(files[key]));
  const lines = Object.keys(sums).sort().map((key) => key + "=" + sums[key]).join("\\n");
  return { generation, sums, check: crc(new TextEncoder().encode(generation + "\\n" + lines)) };
}`;

const local = (page, fn, arg) => page.evaluate(fn, arg);
const bytesSource = (text) => `Uint8Array.from(${JSON.stringify(text)}, (c) => c.charCodeAt(0))`;

const TAMPERS = [
  { name: "localStorage's copy deleted", keeps: 60,
    tamper: (page) => local(page, (k) => localStorage.removeItem(k), KEY) },
  { name: "IndexedDB's copy deleted", keeps: 60,
    tamper: (page) => onDatabase(page, `(files) => files.delete(${JSON.stringify(KEY)})`) },
  { name: "localStorage's copy emptied", keeps: 60,
    tamper: (page) => local(page, (k) => localStorage.setItem(k, ""), KEY) },
  { name: "IndexedDB's copy emptied", keeps: 60,
    tamper: (page) => onDatabase(page, `(files) => files.put(new Uint8Array(0), ${JSON.stringify(KEY)})`) },
  { name: "localStorage's copy garbage", keeps: 60, aside: GARBAGE,
    tamper: (page) => local(page, ([k, t]) => localStorage.setItem(k, t), [KEY, GARBAGE]) },
  { name: "IndexedDB's copy garbage", keeps: 60, aside: GARBAGE,
    tamper: (page) => onDatabase(page, `(files) => files.put(${bytesSource(GARBAGE)}, ${JSON.stringify(KEY)})`) },
  { name: "localStorage's manifest of the wrong type", keeps: 60,
    tamper: (page) => local(page, () => localStorage.setItem("dravelle-manifest", "[1,2,3]")) },
  { name: "IndexedDB's copy a text, not bytes, at a higher generation", keeps: 60, aside: OLDER,
    tamper: (page) => onDatabase(page, `(files, meta) => {
      files.put(${JSON.stringify(OLDER)}, ${JSON.stringify(KEY)});
      meta.put(999, "generation");
    }`) },
  { name: "localStorage's generation forged over an older history", keeps: 60, aside: OLDER,
    tamper: (page) => local(page, ([k, t]) => {
      const manifest = JSON.parse(localStorage.getItem("dravelle-manifest"));
      manifest.generation += 5;
      localStorage.setItem("dravelle-manifest", JSON.stringify(manifest));
      localStorage.setItem("dravelle-generation", String(manifest.generation));
      localStorage.setItem(k, t);
    }, [KEY, OLDER]) },
  { name: "IndexedDB's generation forged over an older history", keeps: 60, aside: OLDER,
    tamper: (page) => onDatabase(page, `(files, meta) => {
      files.put(${bytesSource(OLDER)}, ${JSON.stringify(KEY)});
      meta.get("manifest").onsuccess = (event) => {
        const manifest = event.target.result;
        manifest.generation += 5;
        meta.put(manifest, "manifest");
        meta.put(manifest.generation, "generation");
      };
    }`) },
  { name: "equal generations with different bytes, both whole: IndexedDB's is kept", keeps: 60, aside: OLDER,
    tamper: (page) => local(page, ([k, t, source]) => {
      // The manifest's maker is handed to the page as its source text.
      // eslint-disable-next-line no-new-func
      const manifestOf = new Function(`return ${source}`)();
      const manifest = JSON.parse(localStorage.getItem("dravelle-manifest"));
      const files = {};
      for (const key of Object.keys(manifest.sums)) files[key] = localStorage.getItem(key);
      files[k] = t;
      localStorage.setItem(k, t);
      localStorage.setItem("dravelle-manifest", JSON.stringify(manifestOf(manifest.generation, files)));
    }, [KEY, OLDER, MANIFEST_OF]) },
  { name: "both copies garbage: the start says it could not keep a whole one", keeps: null,
    tamper: async (page) => {
      await local(page, ([k, t]) => localStorage.setItem(k, t), [KEY, GARBAGE]);
      await onDatabase(page, `(files) => files.put(${bytesSource(GARBAGE)}, ${JSON.stringify(KEY)})`);
    } },
];

// The copies as the current release left them, without manifests: a start still reads them, the
// newer first, and writes both anew with their checksums.
const MIGRATIONS = [
  { name: "no manifests, one generation, the same bytes", keeps: 60,
    legacy: { local: [7, HISTORY], durable: [7, HISTORY] } },
  { name: "no manifests, localStorage newer", keeps: 60,
    legacy: { local: [8, HISTORY], durable: [7, OLDER] } },
  { name: "no manifests, IndexedDB newer", keeps: 60,
    legacy: { local: [7, OLDER], durable: [8, HISTORY] } },
  { name: "no manifests, one generation, different bytes: IndexedDB's is kept", keeps: 30, aside: HISTORY,
    legacy: { local: [7, HISTORY], durable: [7, OLDER] } },
];

/// Both copies whole, holding HISTORY, as a start that wrote them leaves them.
async function storeHistory(page) {
  await page.evaluate(() => new Promise((resolve) => {
    localStorage.clear();
    const request = indexedDB.deleteDatabase("dravelle");
    request.onsuccess = request.onerror = request.onblocked = () => resolve();
  }));
  await page.evaluate(([k, t]) => localStorage.setItem(k, t), [KEY, HISTORY]);
  await page.reload();
  const session = await started(page);
  for (let tries = 0; ; ++tries) {
    const copies = await storedCopies(page);
    if (copies.durable && copies.durable[KEY] === HISTORY && copies.generations[1] !== null &&
        copies.generations[0] === String(copies.generations[1])) break;
    if (tries > 100) throw new Error(`the copies never came whole: ${JSON.stringify(copies.generations)}`);
    await page.waitForTimeout(50);
  }
  return session;
}

/// Both copies as the current release writes them: a generation and the bytes, no manifest.
async function storeLegacy(page, legacy) {
  await storeHistory(page);
  await page.evaluate(([k, [generation, text]]) => {
    localStorage.removeItem("dravelle-manifest");
    localStorage.setItem("dravelle-generation", String(generation));
    localStorage.setItem(k, text);
  }, [KEY, legacy.local]);
  const [generation, text] = legacy.durable;
  await onDatabase(page, `(files, meta) => {
    meta.delete("manifest");
    meta.put(${generation}, "generation");
    files.put(${bytesSource(text)}, ${JSON.stringify(KEY)});
  }`);
}

test("a start keeps the whole copy, whatever was done to the other, or says it could not", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    try {
      const page = await context.newPage();
      await openApp(page, url);
      for (const row of [...TAMPERS, ...MIGRATIONS]) {
        if (row.legacy) await storeLegacy(page, row.legacy);
        else {
          await storeHistory(page);
          await row.tamper(page);
        }
        await page.reload();
        const session = await started(page);
        const s = await session.read();
        const copies = await storedCopies(page);
        const aside = Object.keys(copies.local).filter((k) => k.startsWith(`${KEY}.bad`)).map((k) => copies.local[k]);
        if (row.keeps === null) {
          assert.match(await page.locator("#message-text").textContent(), /no whole copy/, row.name);
          assert.ok(await page.locator("#message").isVisible(), row.name);
        } else {
          assert.equal(savedTotal(s), row.keeps, `${row.name}: ${JSON.stringify(s.save)}`);
          assert.deepEqual(aside, row.aside === undefined ? [] : [row.aside], `${row.name}: kept aside`);
          // Both copies are whole again, and alike.
          for (let tries = 0; copies.durable[KEY] !== copies.local[KEY] && tries < 100; ++tries) {
            await page.waitForTimeout(50);
            Object.assign(copies, await storedCopies(page));
          }
          assert.equal(copies.durable[KEY], copies.local[KEY], `${row.name}: the copies agree`);
          assert.ok(await page.evaluate(() => localStorage.getItem("dravelle-manifest") !== null), row.name);
        }
      }
    } finally {
      await context.close();
    }
  });
});
