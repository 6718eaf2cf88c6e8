// Starts the page: compiles the app's wasm while the fonts and pictures load, hands the app its
// page (window.DravellePage: the painter, the host and the rest), runs dravelle.js once there is
// a lock to run under, and says so on a card when something it needs does not come.
import * as app from "./app.js";
import * as back from "./back.js";
import * as dialogs from "./dialogs.js";
import * as host from "./host.js";
import * as input from "./input.js";
import * as mirror from "./mirror.js";
import * as painter from "./painter.js";
import * as reminders from "./reminders.js";
import * as sound from "./sound.js";

// The app's wasm compiles while the page loads its fonts and pictures, not after them.
const compiledApp = (() => {
  const fetchApp = () => fetch("dravelle.wasm", { credentials: "same-origin" }).then((r) => {
    if (!r.ok) throw new Error(`dravelle.wasm: HTTP ${r.status}`);
    return r;
  });
  const fromBytes = () => fetchApp().then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
  if (typeof WebAssembly.compileStreaming !== "function") return fromBytes();
  return WebAssembly.compileStreaming(fetchApp()).catch(fromBytes);
})();

// The benchmark's figures are kept only when it asks for them (scripts/web-bench.sh adds ?bench).
const BENCH = new URLSearchParams(location.search).has("bench");
const marks = {};  // when the fonts, the pictures and the app's main were ready
const drawTimes = [];
let firstFrameAt = null;
let readyAtFirstFrame = null;

// ---- a card instead of a blank page ----
const failed = document.getElementById("failed");
document.getElementById("retry").addEventListener("click", () => location.reload());
function fail(what, error) {
  console.error(`${what}: ${error}`);
  failed.hidden = false;
}

// A phone on its side would show the layout a third of its size: a card asks to turn it, and the
// app waits under it. A tablet on its side keeps the layout, legible at its height.
const TURN_BELOW_CSS_PX = 500;
const turn = document.getElementById("turn");
turn.addEventListener("cancel", (event) => event.preventDefault());
let turned = false;

function fitPage() {
  const box = painter.fit();
  dialogs.place(box);
  reminders.place(box);
  mirror.refit();
  const sideways = window.innerWidth > window.innerHeight && window.innerHeight < TURN_BELOW_CSS_PX;
  if (sideways !== turned) {
    turned = sideways;
    if (turned) turn.showModal(); else turn.close();
    mirror.cover(turned);
    if (!turned) mirror.focusTitle();
  }
  app.wake();
}

function loadAssets() {
  return Promise.all([
    painter.loadFonts().then(() => { marks.fonts = performance.now(); }),
    painter.loadPictures().then(() => { marks.pictures = performance.now(); }),
  ]).then(() => {
    fitPage();
    painter.measureFonts();
  });
}

const elsewhere = document.getElementById("elsewhere");
// A page that loses the app reloads into the waiting state.
const lock = host.runHere({
  waiting() {
    elsewhere.hidden = false;
    painter.blank();
  },
  lost: () => location.reload(),
});
document.getElementById("use-here").addEventListener("click", lock.takeOver);
lock.running.then(() => { elsewhere.hidden = true; });

function deepFreeze(value) {
  if (value !== null && typeof value === "object") {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

// What dravelle.js calls.
window.DravellePage = {
  // clock and system
  localDays: host.localDays,
  isIos: host.isIos,
  // drawing
  label: painter.label,
  takeResized: painter.takeResized,
  begin: painter.begin,
  text: painter.text,
  sprite: painter.sprite,
  textWidth: painter.textWidth,
  lineHeight: painter.lineHeight,
  still: painter.still,
  drawn(ms) {
    if (!BENCH) return;
    drawTimes.push(ms);
    if (drawTimes.length > 2000) drawTimes.shift();
  },
  started() {
    if (BENCH) {
      firstFrameAt = performance.now();
      readyAtFirstFrame = painter.readiness();
    }
    document.body.dataset.started = "1";
    // How it was opened: "standalone" from the home screen, or "browser"; the tests read it.
    document.body.dataset.display = host.installed() ? "standalone" : "browser";
    reminders.resume(app.storedReminder);
  },
  // the screen's mirror for screen readers and keyboards, and where back goes
  mirror(json) {
    mirror.update(json);
    back.follow(mirror.room() === "rm_start");
  },
  paused: () => turned,
  // sound
  clickSamples(data, rate) {
    marks.main = performance.now();
    sound.clickSamples(data, rate);
  },
  playClick: sound.playClick,
  // links, screen, dialogs, reminders, sharing
  openLink: host.openLink,
  keepAwake: host.keepAwake,
  prompt: dialogs.prompt,
  message: dialogs.message,
  remind: reminders.remind,
  log: host.log,
  share(id, text, url) {
    host.share(text, url).then(({ shared, reason }) => app.shareDone(id, shared, reason));
  },
  // the save file's storage
  storePut: host.storePut,
  storeRemove: host.storeRemove,
  storeNames: host.storeNames,
  storeGet: host.storeGet,
};
if (BENCH) {
  window.DravellePage.figures = () => ({ firstFrameAt, readyAtFirstFrame, marks, drawTimes: drawTimes.slice() });
}

// The test contract: the driver's state object, frozen.
Object.defineProperty(window, "dravelle", {
  value: Object.freeze({
    state: () => deepFreeze(app.state()),
    // What the screen reader and the keyboard are offered, with its boxes in CSS pixels.
    mirror: () => deepFreeze(mirror.snapshot()),
  }),
  writable: false,
  configurable: false,
});

input.listen();
mirror.listen();
dialogs.whenClosed(mirror.focusTitle);
reminders.whenCardCloses(mirror.focusTitle);
back.whenBack(() => dialogs.dismiss() || reminders.dismissCard() || mirror.closeCover());
window.addEventListener("resize", fitPage);
if (window.visualViewport) window.visualViewport.addEventListener("resize", fitPage);

// Fonts and pictures load while the app's script and wasm arrive; main waits for both.
const assets = Promise.all([loadAssets(), lock.running]);
window.Module = {
  preRun: [() => {
    addRunDependency("page-assets");
    assets.then(() => removeRunDependency("page-assets"),
      (error) => fail("the page could not load its files", error));
  }],
  instantiateWasm(imports, receive) {
    compiledApp.then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => receive(instance, module)))
      .catch((error) => fail("the app could not start", error));
    return {};
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
const script = document.createElement("script");
script.src = "dravelle.js";
script.onerror = () => fail("the app could not load", "dravelle.js");
document.body.append(script);

if ("serviceWorker" in navigator) {
  const register = () => navigator.serviceWorker.register("sw.js", { updateViaCache: "none" })
    .catch((error) => console.warn(`no offline copy: ${error}`));
  // A module runs after parsing; the load event may have passed by then.
  if (document.readyState === "complete") register(); else window.addEventListener("load", register);
}
