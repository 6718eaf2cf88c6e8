// Offline and installable: a second visit works with no network, and Chromium finds nothing that
// stops an install. (A new build's offer to reload is in opening.test.mjs.)
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { SITE, has, launchProfile, openApp, scratchDir, serve, skipUnless, started, state } from "./lib.mjs";

async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 15000 }).catch(() => {});
}

test("a second visit works offline, with every file of the site from its cache", async () => {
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
      return list.filter((_, i) => !hits[i]);
    }, files);
    assert.deepEqual(missing, [], "files missing from the cache");

    server.stop();  // no server at all, and where the driver can, the browser offline as well
    if (has("offlineMode")) await /** @type {any} */ (context).setOffline(true);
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
    const client = await /** @type {any} */ (context).cdp(page);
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
