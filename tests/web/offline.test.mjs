// Offline and installable: a second visit works with no network, Chromium finds nothing that
// stops an install, and a new build replaces the cached one at the next visit.
import { test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, readFileSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { SITE, has, launchProfile, openApp, scratchDir, serve, skipUnless, started, state } from "./lib.mjs";

async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 15000 }).catch(() => {});
}

function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

test("a second visit works offline, every file of the site in the cache", async () => {
  const server = await serve();
  const profile = scratchDir();
  let context = null;
  try {
    context = await launchProfile(profile.dir, "android", { site: server });
    const page = await context.firstPage();
    await openApp(page, server.url);
    await controlled(page);

    // Every file the site holds is in the cache.
    const sw = readFileSync(join(SITE, "sw.js"), "utf8");
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1].replace(/,\]$/, "]"));
    const missing = await page.evaluate(async (list) => {
      const cache = await caches.open((await caches.keys()).find((k) => k.startsWith("dravelle-")));
      const hits = await Promise.all(list.map((f) => cache.match(f)));
      return list.filter((f, i) => !hits[i]);
    }, files);
    assert.deepEqual(missing, [], "files missing from the cache");

    server.stop();  // no server at all, and where the driver can, the browser offline as well
    if (has("offlineMode")) await context.setOffline(true);
    await page.reload();
    await started(page);
    const s = await state(page);
    assert.equal(s.room, "rm_start");
  } finally {
    if (context) await context.close().catch(() => {});
    server.stop();
    profile.remove();
  }
});

test("Chromium reports no installability errors", { skip: skipUnless("installability") }, async () => {
  const server = await serve();
  const profile = scratchDir();
  let context = null;
  try {
    context = await launchProfile(profile.dir, "android", { site: server });
    const page = await context.firstPage();
    await openApp(page, server.url);
    await controlled(page);
    const client = await context.cdp(page);
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await client.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.display, "standalone");
    assert.equal(parsed.orientation, "portrait");
  } finally {
    if (context) await context.close().catch(() => {});
    server.stop();
    profile.remove();
  }
});

test("a new build's files replace the cached ones at the next visit", async () => {
  const copy = scratchDir();
  const profile = scratchDir();
  cpSync(SITE, copy.dir, { recursive: true });
  const server = await serve(copy.dir);
  let context = null;
  try {
    context = await launchProfile(profile.dir, "iphone", { site: server });
    const page = await context.firstPage();
    await openApp(page, server.url);
    await controlled(page);
    const before = await cacheNames(page);
    assert.equal(before.length, 1);

    // A "new build": a changed page script and the service worker that names its hash.
    const script = join(copy.dir, "script", "boot.js");
    writeFileSync(script, `${readFileSync(script, "utf8")}\nwindow.DRAVELLE_NEW_BUILD = true;\n`);
    const sw = join(copy.dir, "sw.js");
    writeFileSync(sw, readFileSync(sw, "utf8").replace(/dravelle-[0-9a-f]+/, "dravelle-0000000000000001"));
    // The server's dates count whole seconds: a build written in the second of the first visit
    // would be answered "not modified".
    const later = new Date(Date.now() + 60000);
    for (const file of [script, sw]) utimesSync(file, later, later);

    await page.reload();  // this visit finds the new worker, which takes over
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return Boolean(registration && registration.active && registration.active.state === "activated" &&
        !registration.installing && !registration.waiting &&
        (await caches.keys()).join() === "dravelle-0000000000000001");
    }, null, { timeout: 30000 });
    // The next visit runs the new files. It is a new page: WebKit keeps a page's modules in
    // memory across its reloads and navigations, whatever the worker now answers.
    const next = await context.newPage();
    await page.close();  // the app runs in one page at a time
    await next.goto(server.url);
    await started(next);
    assert.equal(await next.evaluate(() => window.DRAVELLE_NEW_BUILD === true), true);
  } finally {
    if (context) await context.close().catch(() => {});
    server.stop();
    copy.remove();
    profile.remove();
  }
});
