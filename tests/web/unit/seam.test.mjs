// The host seam: only host.js and the two files it hands out (store.js, the save file's storage
// in IndexedDB and localStorage; handover.js, the lock that keeps one running copy) touch the
// browser's system APIs, and the service worker, which runs apart from the page. A phone shell
// replaces those three together; every other module, and the app's C++ through EM_JS, asks them.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

const WEB = new URL("../../../src/frontends/web/", import.meta.url).pathname;
const SCRIPT = join(WEB, "page/script");
const SEAM = new Set(["host.js", "store.js", "handover.js"]);
const SYSTEM = [/\bnavigator\b/, /\bNotification\b/, /\bdocument\s*\.\s*(hidden|visibilityState)\b/,
  /\bserviceWorker\b/, /\bindexedDB\b/, /\blocalStorage\b/, /\bsessionStorage\b/];

// The system names that `code` uses outside its comments, with their lines.
function touches(code) {
  const bare = code.replace(/\/\*[\s\S]*?\*\//g, (comment) => comment.replace(/[^\n]/g, " "))
    .replace(/(^|[^:"'`])\/\/.*$/gm, "$1");
  const found = [];
  bare.split("\n").forEach((line, i) => {
    for (const name of SYSTEM) {
      const match = name.exec(line);
      if (match) found.push(`${i + 1}: ${match[0]}`);
    }
  });
  return found;
}

test("the finder sees a system API in code and not in a comment", () => {
  /** @type {Array<[string, string[]]>} */
  const cases = [
    ["navigator.vibrate(10);", ["1: navigator"]],
    ["if (document.hidden) stop();", ["1: document.hidden"]],
    ["const n = Notification.permission;", ["1: Notification"]],
    ["// navigator.vibrate(10) goes through the host", []],
    ["/* localStorage,\n indexedDB */ x();", []],
    ["host.vibrate(10); // not navigator", []],
  ];
  for (const [code, found] of cases) assert.deepEqual(touches(code), found, code);
});

test("no module of the page but the host seam touches the browser's system APIs", () => {
  const modules = readdirSync(SCRIPT).filter((name) => name.endsWith(".js"));
  assert.ok(modules.includes("boot.js") && modules.includes("host.js"), SCRIPT);
  for (const name of modules) {
    if (SEAM.has(name)) continue;
    assert.deepEqual(touches(readFileSync(join(SCRIPT, name), "utf8")), [], `${name} goes through host.js`);
  }
});

test("the app's C++ reaches the browser only through the page's calls", () => {
  const sources = readdirSync(WEB).filter((name) => name.endsWith(".cpp") || name.endsWith(".hpp"));
  assert.ok(sources.includes("page_pump.cpp"), WEB);
  for (const name of sources) {
    assert.deepEqual(touches(readFileSync(join(WEB, name), "utf8")), [], `${name} goes through DravellePage`);
  }
});
