// The site server of the driver layer (../driver.mjs): static files with the types and dates a
// static host sends, plus what the WebKit adapter needs without BiDi (a head script for the
// stand-ins, the console sent back).
import { createServer } from "node:http";
import { existsSync, readFileSync, statSync } from "node:fs";
import { extname, join, normalize, sep } from "node:path";
import { ENGINE, SITE } from "./base.mjs";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
  ".json": "application/json", ".svg": "image/svg+xml", ".png": "image/png",
  ".ttf": "font/ttf", ".css": "text/css; charset=utf-8", ".ico": "image/x-icon",
};
const HEAD_PATH = "/__dravelle-test/head.js";
const CONSOLE_PATH = "/__dravelle-test/console";

// Sent back by the head script: console lines and uncaught errors of every page of the site.
function consoleHook() {
  const send = (type, text) => {
    try {
      navigator.sendBeacon("/__dravelle-test/console", JSON.stringify({ type, text }));
    } catch { /* the page is going */ }
  };
  for (const type of ["log", "info", "warn", "error", "debug"]) {
    const original = console[type];
    console[type] = function (...args) {
      send(type, args.map(String).join(" "));
      return original.apply(this, args);
    };
  }
  window.addEventListener("error", (event) => send("pageerror", String(event.message)));
  window.addEventListener("unhandledrejection", (event) => send("pageerror", String(event.reason)));
}

/// Serves `root` on 127.0.0.1; resolves to { url, stop, ... }. `rewrite` maps a path ("/x.js")
/// to a function of the file's text.
export function serve(root = SITE, { rewrite = {}, head = ENGINE === "webkit" } = {}) {
  if (!root) throw new Error("DRAVELLE_SITE names no site folder");
  const site = {
    url: null,
    heads: [],      // [{ owner, text }]: init scripts of the WebKit contexts now open
    console: [],    // what the head script sent
    stop: null,
  };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    if (path === CONSOLE_PATH && request.method === "POST") {
      let body = "";
      request.on("data", (chunk) => { body += chunk; });
      request.on("end", () => {
        try { site.console.push(JSON.parse(body)); } catch { /* not ours */ }
        response.writeHead(204).end();
      });
      return;
    }
    if (path === HEAD_PATH) {
      const text = [`(${consoleHook})();`, ...site.heads.map((h) => h.text)].join("\n");
      response.writeHead(200, { "Content-Type": TYPES[".js"], "Cache-Control": "no-store" });
      response.end(text);
      return;
    }
    let file = normalize(join(root, path));
    if (!file.startsWith(normalize(root + sep)) && file !== normalize(root)) {
      response.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html");
    if (!existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const modified = statSync(file).mtime;
    modified.setMilliseconds(0);
    const since = request.headers["if-modified-since"];
    const changes = rewrite[path] || (path.endsWith("/") ? rewrite[`${path}index.html`] : null);
    const served = path.endsWith("/") ? "index.html" : file;
    const isPage = extname(served) === ".html";
    if (since && !changes && !(head && isPage) && Date.parse(since) >= modified.getTime()) {
      response.writeHead(304).end();
      return;
    }
    let body = readFileSync(file);
    if (changes || (head && isPage)) {
      let text = body.toString("utf8");
      if (changes) text = changes(text);
      // First in the head, so that the stand-ins are in place before any page script runs.
      if (head && isPage) text = text.replace(/<head>/i, `<head><script src="${HEAD_PATH}"></script>`);
      body = Buffer.from(text, "utf8");
    }
    response.writeHead(200, {
      "Content-Type": TYPES[extname(served)] || "application/octet-stream",
      "Content-Length": body.length,
      "Last-Modified": modified.toUTCString(),
    });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      site.url = `http://127.0.0.1:${/** @type {import("node:net").AddressInfo} */ (server.address()).port}/`;
      let stopped = false;
      site.stop = () => {
        if (stopped) return;
        stopped = true;
        server.close();
        server.closeAllConnections();
      };
      resolve(site);
    });
  });
}
