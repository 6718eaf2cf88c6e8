// The history the browser keeps: the page's menu backs it up as the save file's own text and
// restores it through the same loader as a stored file; persistent storage is asked for after the
// first training day, and the card that says the browser may delete the history shows once.
// The same file goes between the page and the desktop's `dravelle --export/--import`
// (DRAVELLE_DESKTOP_APP). DRAVELLE_WEB_SHOTS=DIR also takes the menu, the card and the
// confirmation as pictures there, named with the engine.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { ENGINE, scratchDir, withSite } from "./driver.mjs";
import { screen, texts, walkSets } from "./lib.mjs";
import { LayoutSession, SAVE_KEY, startApp, storedCopies } from "./sessions.mjs";

const SHOTS = process.env.DRAVELLE_WEB_SHOTS;
const DESKTOP = process.env.DRAVELLE_DESKTOP_APP;
const HISTORY = "[save1]\nProgress=121\nTotal=120\nDay=3\nFirsttime=0\nNextworkout=46026.5\n" +
  "[Date]\n0=1/1/2026\n1=3/1/2026\n2=5/1/2026\n[Dailytotal]\n0=40\n1=40\n2=40\n";

// Downloads kept in the page instead of the disk: { name, text } a file, one character a byte.
function keepDownloads() {
  window.testDownloads = [];
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (!this.download || !this.href.startsWith("blob:")) return click.call(this);
    const name = this.download;
    fetch(this.href).then((r) => r.arrayBuffer()).then((b) => {
      window.testDownloads.push({ name, text: String.fromCharCode(...new Uint8Array(b)) });
    });
    return undefined;
  };
}

// The browser refuses to keep the storage; every question is counted. WebKitGTK has no
// navigator.storage at all, which the page takes as a refusal.
function refusePersistence() {
  window.testPersistAsked = 0;
  if (typeof StorageManager !== "function") return;
  StorageManager.prototype.persist = function () {
    window.testPersistAsked += 1;
    return Promise.resolve(false);
  };
  StorageManager.prototype.persisted = () => Promise.resolve(false);
}

async function shot(page, name) {
  if (!SHOTS) return;
  // WebKit's picture can be of the frame before the last change without two frames' wait.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: join(SHOTS, `${name}-${ENGINE}.png`) });
}

// A page of a fresh profile running the app on `save` (null: none), the advert closed.
async function appOn(browser, url, save, scripts = []) {
  const context = await browser.newContext({ phone: "android" });
  for (const script of [keepDownloads, ...scripts]) await context.addInitScript(script);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 20000 });
  await page.evaluate(([k, t]) => {
    localStorage.clear();
    if (t !== null) localStorage.setItem(k, t);
  }, [SAVE_KEY, save]);
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 20000 });
  const session = new LayoutSession(page);
  // The interstitial covers the app: the page's menu button is not over its close button.
  await session.until(() => session.events.some((e) => e.ads === "show"));
  await page.waitForTimeout(100);
  assert.equal(await page.locator("#menu-button").isVisible(), false, "under the interstitial");
  await session.closeAdvert();
  await page.locator("#menu-button").waitFor({ state: "visible" });
  return { context, page, session };
}

const stored = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage)
  .filter((k) => k.startsWith("dravelle/")).map((k) => [k, localStorage.getItem(k)])));

// Chooses `text` (one character a byte) in the restore picker, as the file picker would.
function choose(page, text) {
  return page.evaluate((t) => {
    const input = document.getElementById("restore-file");
    const bytes = Uint8Array.from(t, (c) => c.charCodeAt(0));
    const files = new DataTransfer();
    files.items.add(new File([bytes], "backup.ini", { type: "text/plain" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change"));
  }, text);
}

const dialogText = (page) => page.locator("#history-text").textContent();

async function recordPage(session) {
  await session.onScreen("start_control");
  await session.tapSprite("spr_record");
  return texts(await session.onScreen("record_control"));
}

// Backs up through the menu: the file as downloaded, { name, text }.
async function backUp(page) {
  await page.locator("#menu-button").click();
  await page.locator("#menu").waitFor({ state: "visible" });
  await page.locator("#menu-backup").click();
  await page.waitForFunction(() => window.testDownloads.length === 1);
  const [file] = await page.evaluate(() => window.testDownloads);
  await page.locator("#history-ok").click();
  return file;
}

// Restores `text` through the menu, confirmed, the question matching `asks`; resolves to the
// session of the page started again on it.
async function restore(page, text, asks, shotName) {
  await page.locator("#menu-button").click();
  await page.locator("#menu-restore").click();
  await choose(page, text);
  await page.locator("#history-dialog").waitFor({ state: "visible" });
  assert.match(await dialogText(page), asks);
  if (shotName) await shot(page, shotName);
  await page.locator("#history-ok").click();
  await page.waitForFunction(() => /restored/.test(document.getElementById("history-text").textContent));
  await page.evaluate(() => { window.testBeforeReload = true; });
  await page.locator("#history-ok").click();  // the page starts again on the restored history
  await page.waitForFunction(() => !window.testBeforeReload && document.body.dataset.started === "1");
  return startApp(page);
}

// The desktop app's `args` on the data folder under `home`, with no display to open:
// { status, said }.
function desktop(home, ...args) {
  /** @type {NodeJS.ProcessEnv} */
  const env = { ...process.env, XDG_DATA_HOME: home };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  return new Promise((resolve) => {
    execFile(DESKTOP, args, { env, encoding: "latin1" }, (error, stdout, stderr) => {
      resolve({ status: error ? error.code : 0, said: stdout + stderr });
    });
  });
}

test("a backup restored in a fresh profile gives the same save text and the same record page", async () => {
  await withSite(async ({ url, browser }) => {
    const from = await appOn(browser, url, HISTORY);
    await shot(from.page, "menu_button");
    // The menu button stays out of the interstitial's way, and out of the dialogs'.
    await from.page.locator("#menu-button").click();
    await from.page.locator("#menu").waitFor({ state: "visible" });
    assert.equal(await from.page.locator("#menu-button").isVisible(), false);
    assert.match(await from.page.locator("#menu-storage").textContent(), /may delete|keeps/);
    await shot(from.page, "menu");
    await from.page.locator("#menu-backup").click();
    await from.page.waitForFunction(() => window.testDownloads.length === 1);
    const [file] = await from.page.evaluate(() => window.testDownloads);
    assert.match(file.name, /^dravelle-history-\d{4}-\d{2}-\d{2}\.ini$/);
    assert.equal(file.text, (await stored(from.page))[SAVE_KEY], "the backup is the stored text");
    await from.page.locator("#history-ok").click();
    const before = await recordPage(from.session);
    await from.context.close();

    const to = await appOn(browser, url, null);
    const session = await restore(to.page, file.text, /3 training days, the last on 5\/1\/2026/,
      "restore_confirmation");
    assert.equal((await stored(to.page))[SAVE_KEY], file.text, "byte for byte");
    assert.deepEqual(await recordPage(session), before);
    await to.context.close();
  });
});

const REFUSED = [
  { name: "damaged", text: "[save1]\nTotal=zz\nDay=1\n[Date\n", says: /damaged/ },
  { name: "huge", text: `[save1]\nDay=1\n${"x".repeat(9 << 20)}`, says: /too large/ },
  { name: "NUL bytes", text: "[save1]\nDay=1\u0000\nTotal=5\n", says: /damaged/ },
  { name: "duplicate keys", text: "[save1]\nDay=1\nDay=2\nTotal=5\n", says: /damaged/ },
  { name: "40,000 days",
    text: `[save1]\nDay=40000\n[Date]\n${Array.from({ length: 40000 }, (_, i) => `${i}=1/1/2026`).join("\n")}\n`,
    says: /too large/ },
  { name: "empty", text: "", says: /empty/ },
];

test("damaged, hostile and empty files are refused with a message, and Cancel changes nothing", async () => {
  await withSite(async ({ url, browser }) => {
    const { context, page } = await appOn(browser, url, HISTORY);
    const old = await stored(page);
    // A whole history of two days: the question names them, and Cancel keeps the three.
    const two = HISTORY.replace("Day=3", "Day=2").replace("2=5/1/2026\n", "").replace("2=40\n", "");
    for (const row of [...REFUSED, { name: "Cancel at the question", text: two }]) {
      await page.locator("#menu-button").click();
      await page.locator("#menu-restore").click();
      await choose(page, row.text);
      await page.locator("#history-dialog").waitFor({ state: "visible" });
      const said = await dialogText(page);
      if (row.says) {
        assert.match(said, row.says, row.name);
        assert.match(said, /Nothing was changed/, row.name);
        assert.equal(await page.locator("#history-cancel").isVisible(), false, row.name);
        await page.locator("#history-ok").click();
      } else {
        assert.match(said, /2 training days/, row.name);
        await page.locator("#history-cancel").click();
      }
      await page.locator("#history-dialog").waitFor({ state: "hidden" });
      assert.deepEqual(await stored(page), old, `${row.name}: the history is unchanged`);
    }
    await context.close();
  });
});

test("persistent storage is asked for after the first training day, and the card shows once", async () => {
  await withSite(async ({ url, browser }) => {
    const { context, page, session } = await appOn(browser, url, "[save1]\nFirsttime=0\n", [refusePersistence]);
    const offered = await page.evaluate(() => typeof StorageManager === "function");
    const asked = () => page.evaluate(() => window.testPersistAsked);
    await session.onScreen("start_control");
    await session.tapSprite("spr_training");
    await walkSets(session, { atRest: async (set) => assert.equal(await asked(), 0, `not after set ${set}`) });
    await session.tapSprite("spr_just_right");
    // The reminder's card comes first; the card about the history waits until it is closed.
    await page.locator("#remind-card").waitFor({ state: "visible" });
    assert.equal(await page.locator("#keep-card").isVisible(), false);
    await page.locator("#remind-no").click();
    await page.locator("#keep-card").waitFor({ state: "visible" });
    assert.equal(await asked(), offered ? 1 : 0);
    assert.match(await page.locator("#keep-text").textContent(), /may delete your training history/);
    assert.equal(await page.locator("#menu-button").isVisible(), false);
    await shot(page, "keep_card");
    await page.locator("#keep-close").click();
    await page.locator("#menu-button").waitFor({ state: "visible" });
    // A later visit asks again, but says it no more.
    await page.reload();
    const again = await startApp(page);
    await again.onScreen("start_control");
    await again.tapSprite("spr_training");
    await again.onScreen("training_control");
    await again.tapSprite("spr_start_today");
    await again.onScreen("set_control");
    await again.tapSprite("spr_done");
    await again.onScreen("rest_control");
    await again.tapSprite("spr_continue");
    await again.onScreen("set_control");
    assert.equal(await asked(), offered ? 1 : 0, "asked at the tap after the first save of this visit");
    assert.equal(await page.locator("#keep-card").isVisible(), false, "the card shows once");
    assert.equal(screen(again.last), "set_control");
    await context.close();
  });
});

test("a file backed up on the page is imported by the desktop, and one exported by the desktop is restored on the page", async () => {
  assert.ok(DESKTOP, "DRAVELLE_DESKTOP_APP names the desktop app");
  const scratch = scratchDir();
  try {
    await withSite(async ({ url, browser }) => {
      // The page to the desktop: the desktop keeps the very bytes of the page's backup.
      const phone = await appOn(browser, url, HISTORY);
      const backup = await backUp(phone.page);
      await phone.context.close();
      const file = join(scratch.dir, "from-the-page.ini");
      writeFileSync(file, backup.text, "latin1");
      const home = join(scratch.dir, "desktop");
      let run = await desktop(home, "--import", file);
      assert.equal(run.status, 0, run.said);
      assert.match(run.said, /restored/);
      assert.equal(readFileSync(join(home, "Dravelle", "Dravelle", "savedata.ini"), "latin1"), backup.text);

      // The desktop to the page: a history of a fourth day, exported, restored in a fresh profile.
      const known = HISTORY.replace("Total=120", "Total=165").replace("Day=3", "Day=4")
        .replace("[Dailytotal]", "3=8/1/2026\n[Dailytotal]") + "3=45\n";
      const other = join(scratch.dir, "other");
      mkdirSync(join(other, "Dravelle", "Dravelle"), { recursive: true });
      writeFileSync(join(other, "Dravelle", "Dravelle", "savedata.ini"), known, "latin1");
      const exported = join(scratch.dir, "from-the-desktop.ini");
      run = await desktop(other, "--export", exported);
      assert.equal(run.status, 0, run.said);
      const text = readFileSync(exported, "latin1");
      assert.equal(text, known);
      const seeded = await appOn(browser, url, known);
      const expected = await recordPage(seeded.session);
      await seeded.context.close();
      const fresh = await appOn(browser, url, null);
      const session = await restore(fresh.page, text, /4 training days, the last on 8\/1\/2026/);
      const copies = await storedCopies(fresh.page);
      assert.equal(copies.local[SAVE_KEY], text, "byte for byte");
      if (copies.durable) assert.equal(copies.durable[SAVE_KEY], text, "byte for byte, the durable copy");
      assert.deepEqual(await recordPage(session), expected);
      await fresh.context.close();
    });
  } finally {
    scratch.remove();
  }
});
