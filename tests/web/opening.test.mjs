// Opening the app: the splash in the first paint, Retry when the app does not come, each picture
// drawn in the frame that first shows it or the next, a new build offered with a reload, and the
// static server that sends the precompressed copies and nothing outside its folder.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readFileSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { launchChromium, wrapChromiumPage } from "./driver.mjs";
import {
  PHONES, SITE, Session, closeAdvert, frames, launchProfile, openApp, playRoute, scratchDir, serve,
} from "./lib.mjs";

const ROUTE = process.env.DRAVELLE_ROUTE;
const AXE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const SERVER = join(dirname(fileURLToPath(import.meta.url)), "../../tools/web/serve.py");

// The opening is Chromium's to measure: its request interception and CPU throttling come from
// playwright-core itself, so these tests take its browser, not the driver layer's.
async function withSite(body) {
  const site = await serve(SITE);
  const browser = await launchChromium();
  try {
    return await body({ url: site.url, browser });
  } finally {
    await browser.close().catch(() => {});
    site.stop();
  }
}

test("the splash is in the first paint, before any script or the wasm has come", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext(PHONES.android)).newPage();
    const asked = [];
    // Held back for good: the page has only its HTML and CSS.
    await page.route(/\.(js|wasm|ttf)$/, (route) => { asked.push(route.request().url()); });
    await page.goto(url, { waitUntil: "commit" });
    await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0);
    const splash = await page.evaluate(() => {
      const element = document.getElementById("splash");
      const box = element.getBoundingClientRect();
      const heading = element.querySelector("h1");
      return {
        visible: getComputedStyle(element).visibility === "visible" && box.width >= innerWidth && box.height >= innerHeight,
        background: getComputedStyle(element).backgroundColor,
        heading: heading.textContent,
        colour: getComputedStyle(heading).color,
        picture: element.querySelector("svg circle") !== null,
        canvas: getComputedStyle(document.getElementById("app")).visibility,
        started: document.body.dataset.started || null,
      };
    });
    assert.deepEqual(splash, {
      visible: true, background: "rgb(255, 248, 238)", heading: "Dravelle", colour: "rgb(0, 0, 0)",
      picture: true, canvas: "hidden", started: null,
    });
    assert.ok(asked.some((u) => u.endsWith("dravelle.wasm")), "the wasm was asked for and held back");
  });
});

// Each way the app can fail to come, and what the route answers until Retry.
const FAILURES = [
  { name: "the wasm does not download", file: "**/dravelle.wasm", answer: (route) => route.abort() },
  { name: "the wasm does not compile", file: "**/dravelle.wasm",
    answer: (route) => route.fulfill({ contentType: "application/wasm", body: Buffer.from("not wasm") }) },
  { name: "the app's script does not download", file: "**/dravelle.js", answer: (route) => route.abort() },
  { name: "the pictures do not download", file: "**/sprites.js", answer: (route) => route.abort() },
  { name: "the page's script does not download", file: "**/script/boot.js", answer: (route) => route.abort() },
  { name: "a face does not download", file: "**/fonts/DejaVuSans-Bold.ttf", answer: (route) => route.abort() },
];

test("an app that does not come shows the Retry card, and Retry starts it", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of FAILURES) {
      const context = await browser.newContext(PHONES.android);
      const page = await context.newPage();
      let broken = true;
      await page.route(row.file, (route) => (broken ? row.answer(route) : route.continue()));
      await page.goto(url);
      const card = page.locator("#failed");
      await card.waitFor({ state: "visible" });
      assert.match(await card.textContent(), /could not load/, row.name);
      assert.equal(await page.locator("#splash").isVisible(), true, row.name);
      await page.evaluate(AXE);
      assert.deepEqual(await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] }))
        .violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)), [], row.name);
      broken = false;
      await page.locator("#retry").tap();
      await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 20000 });
      assert.equal(await card.isVisible(), false, row.name);
      assert.equal(await page.locator("#splash").isVisible(), false, row.name);
      const room = await page.evaluate(() => window.dravelle.state().room);
      assert.equal(typeof room, "string", row.name);
      await context.close();
    }
  });
});


test("a frame that shows a picture not yet read draws it then or in the next frame, on every screen", async () => {
  assert.ok(ROUTE, "DRAVELLE_ROUTE names the kit's route tool");
  const names = execFileSync(ROUTE, ["--list"]).toString().trim().split("\n");
  await withSite(async ({ url, browser }) => {
    let held = 0;
    for (const name of names) {
      const data = scratchDir();
      const context = await browser.newContext(PHONES.android);
      try {
        const script = execFileSync(ROUTE, [name, data.dir]).toString().trim().split("\n");
        const save = join(data.dir, "savedata.ini");
        if (existsSync(save)) {
          await context.addInitScript((text) => {
            if (!sessionStorage.getItem("seeded")) {
              sessionStorage.setItem("seeded", "1");
              localStorage.setItem("dravelle/savedata.ini", text);
            }
          }, readFileSync(save, "latin1"));
        }
        const page = await context.newPage();
        const layered = wrapChromiumPage(page);
        // A slower phone: the pictures of later screens are still being read while it walks.
        const cdp = await context.newCDPSession(page);
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
        await openApp(layered, `${url}?bench`);
        const session = new Session(layered);
        await closeAdvert(session);
        await playRoute(session, layered, script);
        await frames(session, 10);
        await page.waitForFunction(() => {
          const log = window.DravellePage.figures().frames;
          return log.length > 0 && log[log.length - 1].shown;
        });
        const log = await page.evaluate(() => window.DravellePage.figures().frames);
        log.forEach((entry, i) => {
          assert.ok(entry.shown || (log[i + 1] && log[i + 1].shown),
            `${name}: frame ${i} of ${log.length} waited past the next one: ${JSON.stringify(log.slice(i, i + 3))}`);
          assert.equal(entry.blank, 0, `${name}: frame ${i} drew a picture blank`);
          if (entry.held) ++held;
        });
        assert.ok(log[0].held, `${name}: the first frame read its own pictures`);
      } finally {
        await context.close();
        data.remove();
      }
    }
    assert.ok(held >= names.length);
  });
});

test("a new build offers \"A new version is ready\", and its reload runs the new build", async () => {
  const copy = scratchDir();
  const profile = scratchDir();
  cpSync(SITE, copy.dir, { recursive: true });
  const server = await serve(copy.dir);
  let context = null;
  try {
    context = await launchProfile(profile.dir, "iphone", { site: server });
    const layered = await context.firstPage();
    await openApp(layered, server.url);
    const page = layered.native;
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.equal(await page.locator("#update").count(), 0, "a first install is no new build");

    // A "new build": a changed page script and the worker that names its hash. Python's server
    // sends no precompressed copies, so the plain files are the build.
    const script = join(copy.dir, "script", "boot.js");
    writeFileSync(script, `${readFileSync(script, "utf8")}\nwindow.DRAVELLE_NEW_BUILD = true;\n`);
    const sw = join(copy.dir, "sw.js");
    writeFileSync(sw, readFileSync(sw, "utf8").replace(/dravelle-[0-9a-f]+/, "dravelle-0000000000000001"));
    // The server's dates count whole seconds: a build written in the second of the first visit
    // would be answered "not modified".
    const later = new Date(Date.now() + 60000);
    for (const file of [script, sw]) utimesSync(file, later, later);

    await page.reload();  // this visit finds the new worker, which installs and waits
    await page.waitForFunction(() => document.body.dataset.started === "1");
    const offer = page.locator("#update");
    await offer.waitFor({ state: "visible", timeout: 20000 });
    assert.match(await offer.textContent(), /^A new version is ready/);
    assert.equal(await page.evaluate(() => window.DRAVELLE_NEW_BUILD), undefined, "still the old build");
    // Beside the menu button, above the screen's content; its close button puts it away for
    // this visit, and the next visit offers it again.
    const where = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const app = box("app");
      return { toast: box("update"), menu: box("menu-button"), contentTop: app.top + app.height * 0.1 };
    });
    assert.ok(where.toast.left >= where.menu.right && where.toast.bottom <= where.contentTop, JSON.stringify(where));
    await page.evaluate(AXE);
    assert.deepEqual(await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] }))
      .violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)), []);
    await offer.locator("button.close").tap();
    await offer.waitFor({ state: "hidden" });
    await page.waitForFunction(() => document.activeElement.matches("#mirror h1"));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.started === "1");
    await offer.waitFor({ state: "visible", timeout: 20000 });

    await Promise.all([page.waitForEvent("load"), offer.locator("button:not(.close)").tap()]);
    await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.DRAVELLE_NEW_BUILD), true);
    assert.deepEqual(await page.evaluate(() => caches.keys()), ["dravelle-0000000000000001"]);
    assert.equal(await page.locator("#update").count(), 0);
  } finally {
    if (context) await context.close().catch(() => {});
    server.stop();
    copy.remove();
    profile.remove();
  }
});

// Seen on a loaded WebKit: the first worker's events came after it already had the page, and a
// first visit took itself for a new build, offered it and reloaded, losing the user's next tap.
test("a first visit is no new build, however late the worker's events come", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext(PHONES.android);
    await context.addInitScript(() => {
      const late = { statechange: 1500, controllerchange: 2500 };
      for (const target of [ServiceWorker.prototype, ServiceWorkerContainer.prototype]) {
        const add = target.addEventListener;
        target.addEventListener = /** @this {any} */ function (type, listener, options) {
          if (!(type in late)) return add.call(this, type, listener, options);
          // The worker's state as the event had it, as an engine that queues the event keeps it.
          return add.call(this, type, (event) => {
            const state = this.state;
            setTimeout(() => {
              if (state !== undefined) Object.defineProperty(this, "state", { value: state, configurable: true });
              listener.call(this, event);
              if (state !== undefined) delete this.state;
            }, late[type]);
          }, options);
        };
      }
    });
    const page = await context.newPage();
    await openApp(page, url);
    await page.evaluate(() => { window.firstDocument = true; });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.waitForTimeout(4000);  // past the late events
    assert.equal(await page.evaluate(() => window.firstDocument), true, "the page reloaded itself");
    assert.equal(await page.locator("#update").count(), 0, "a first install is no new build");
    await context.close();
  });
});

function get(port, path, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: "127.0.0.1", port, path, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

test("the static server sends the copy the browser accepts, and nothing outside its folder", async () => {
  const dir = scratchDir();
  const root = join(dir.dir, "site");
  mkdirSync(join(root, "fonts"), { recursive: true });
  writeFileSync(join(dir.dir, "secret.txt"), "outside");
  const page = "<!doctype html><title>x</title>".repeat(20);
  writeFileSync(join(root, "index.html"), page);
  writeFileSync(join(root, "index.html.gz"), execFileSync("gzip", ["-9", "-c"], { input: page }));
  writeFileSync(join(root, "index.html.br"), execFileSync("brotli", ["-c"], { input: page }));
  writeFileSync(join(root, "fonts", "face.0123abcd.ttf"), "font");
  symlinkSync(dir.dir, join(root, "up"));
  const child = spawn("python3", ["-u", SERVER, root, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  try {
    const port = await new Promise((resolve) => child.stdout.on("data", (c) => {
      const match = /port (\d+)/.exec(String(c));
      if (match) resolve(Number(match[1]));
    }));
    const codings = [
      { accept: "gzip, deflate, br", coding: "br", decode: brotliDecompressSync },
      { accept: "gzip", coding: "gzip", decode: gunzipSync },
      { accept: "br;q=0, gzip;q=0.5", coding: "gzip", decode: gunzipSync },
      { accept: "", coding: undefined, decode: (b) => b },
    ];
    for (const row of codings) {
      const r = await get(port, "/", { "Accept-Encoding": row.accept });
      assert.equal(r.status, 200, row.accept);
      assert.equal(r.headers["content-encoding"], row.coding, row.accept);
      assert.equal(r.headers["content-type"], "text/html; charset=utf-8");
      assert.equal(r.headers.vary, "Accept-Encoding");
      assert.equal(r.headers["cache-control"], "no-cache");
      assert.equal(row.decode(r.body).toString(), page, row.accept);
    }
    const hashed = await get(port, "/fonts/face.0123abcd.ttf");
    assert.equal(hashed.headers["cache-control"], "public, max-age=31536000, immutable");
    assert.equal(hashed.headers["content-type"], "font/ttf");
    const again = await get(port, "/", { "If-None-Match": (await get(port, "/")).headers.etag });
    assert.equal(again.status, 304);
    for (const path of ["/../secret.txt", "/%2e%2e/secret.txt", "/fonts/..%2f..%2fsecret.txt",
      "/up/secret.txt", "/fonts/", "/fonts", "/nothing", "/index.html%00.png", "//etc/passwd"]) {
      const r = await get(port, path);
      assert.ok(r.status === 404 || (r.status === 301 && r.headers.location === "/fonts/"), `${path}: ${r.status}`);
      assert.ok(!r.body.toString().includes("outside"), path);
    }
  } finally {
    child.kill();
    dir.remove();
  }
});
