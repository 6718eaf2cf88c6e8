// Starts the page: compiles the app's wasm while the fonts load, hands the app its page
// (window.DravellePage: the painter, the host and the rest), runs dravelle.js once there is a
// lock to run under, and puts the first frame in place of the splash. What does not come shows
// a card with Retry, over the splash.
import * as app from "./app.js";
import * as back from "./back.js";
import * as cards from "./cards.js";
import * as dialogs from "./dialogs.js";
import * as history from "./history.js";
import * as host from "./host.js";
import * as input from "./input.js";
import * as mirror from "./mirror.js";
import * as painter from "./painter.js";
import * as reminders from "./reminders.js";
import * as sound from "./sound.js";
import * as updates from "./updates.js";

// The modules find their elements and start listening here, in the order they always have.
back.init();
cards.init();
dialogs.init();
host.init();
history.init();
painter.init();
mirror.init();
reminders.init();

// The app's wasm compiles while the page loads its fonts, not after them. A retry asks the
// server again rather than the HTTP cache.
function compileApp(again) {
  const fetchApp = () => fetch("dravelle.wasm", { credentials: "same-origin",
                                                  cache: again ? "reload" : "default" }).then((r) => {
    if (!r.ok) throw new Error(`dravelle.wasm: HTTP ${r.status}`);
    return r;
  });
  const fromBytes = () => fetchApp().then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
  if (typeof WebAssembly.compileStreaming !== "function") return fromBytes();
  return WebAssembly.compileStreaming(fetchApp()).catch(fromBytes);
}
// The page's head began the compile; where it could not, or it failed, it starts here.
const early = window.DravelleEarly || {};
let compiledApp = early.app ? early.app.catch(() => compileApp(false)) : compileApp(false);

// The benchmark's figures are kept only when it asks for them (scripts/web-bench.sh adds ?bench).
const BENCH = new URLSearchParams(location.search).has("bench");
const marks = {};  // when the fonts and the app's main were ready
const drawTimes = [];
let firstFrameAt = null;
let readyAtFirstFrame = null;

// ---- the splash, and a card instead of it when something does not come ----
const splash = document.getElementById("splash");
const failed = document.getElementById("failed");
let retry = () => location.reload();
// Until this script runs, the button reloads the page by itself: the script may be what failed.
document.getElementById("retry").onclick = null;
document.getElementById("retry").addEventListener("click", () => {
  failed.hidden = true;
  retry();
});
function fail(what, error, again = () => location.reload()) {
  console.error(`${what}: ${error}`);
  retry = again;
  failed.hidden = false;
}

painter.whenShown((count) => {
  if (count !== 1) return;
  if (BENCH) {
    firstFrameAt = performance.now();
    readyAtFirstFrame = { fonts: painter.fontsReady(), pictures: painter.pictureCount() };
  }
  splash.hidden = true;
  document.body.dataset.started = "1";
  // What the first frame did not need comes after it.
  painter.loadTheRest();
  updates.watch();
});

// A phone on its side would show the layout a third of its size: a card asks to turn it, and the
// app waits under it. A tablet on its side keeps the layout, legible at its height.
const TURN_BELOW_CSS_PX = 500;
const turn = document.getElementById("turn");
turn.addEventListener("cancel", (event) => event.preventDefault());
let turned = false;

function fitPage() {
  const box = painter.fit();
  dialogs.place(box);
  cards.place(box, painter.safeTop());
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

const elsewhere = document.getElementById("elsewhere");
const store = host.createStore();
store.open();
// A page asked to let the app go stops it and writes nothing more; once it has lost the lock it
// reloads into the waiting state. The store is read only under the lock.
const lock = host.runHere({
  waiting() {
    elsewhere.hidden = false;
    splash.hidden = true;
    painter.blank();
  },
  letGo() {
    app.stop();
    store.refuse();
    return store.whenSettled();
  },
  lost: () => location.reload(),
});
document.getElementById("use-here").addEventListener("click", lock.takeOver);
lock.running.then(() => { elsewhere.hidden = true; });
const stored = lock.running.then(() => store.load());

let pendingMirror = null;  // the newest mirror not yet given to the page's mirror
let mirrorStarted = false;

function deepFreeze(value) {
  if (value !== null && typeof value === "object") {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

// What each end of a rest gave, newest last (a few kept).
const cueLog = [];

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
    const from = performance.now();
    painter.end();
    if (!BENCH) return;
    drawTimes.push(ms + performance.now() - from);
    if (drawTimes.length > 2000) drawTimes.shift();
  },
  started() {
    app.markRunning();
    // How it was opened: "standalone" from the home screen, or "browser"; the tests read it.
    document.body.dataset.display = host.installed() ? "standalone" : "browser";
    reminders.resume(app.storedReminder);
    // A start that found no whole copy of the history says so, as the app's own messages do.
    if (store.notice() !== "") dialogs.message(store.notice());
  },
  covered: history.coveredByApp,
  // the screen's mirror for screen readers and keyboards, and where back goes; the first one
  // after the first frame is on the screen, which waits only for itself
  mirror(json) {
    const first = pendingMirror === null && !mirrorStarted;
    pendingMirror = json;
    if (first) {
      setTimeout(() => {
        mirrorStarted = true;
        window.DravellePage.mirror(pendingMirror);
      }, 0);
    }
    if (!mirrorStarted) return;
    pendingMirror = null;
    const wasAtStart = mirror.room() === "rm_start";
    mirror.update(json);
    back.follow(mirror.room() === "rm_start");
    if (mirror.room() === "rm_start" && !wasAtStart) cards.atStart();
  },
  // sound
  clickSamples(data, rate) {
    marks.main = performance.now();
    sound.clickSamples(data, rate);
  },
  playClick: sound.playClick,
  restOverSamples: sound.restOverSamples,
  // The end of a rest: its sound and a vibration, as the menu allows; a notification when the
  // user is not looking at the page.
  restOver(title, message) {
    const given = { sound: false, vibration: false, notification: false };
    if (host.restSoundOn()) {
      given.sound = sound.playRestOver();
      given.vibration = host.vibrate(200);
    }
    cueLog.push(given);
    if (cueLog.length > 20) cueLog.shift();
    if (host.pageHidden()) {
      host.notifyNow(title, message, "dravelle-rest-over").then((shown) => { given.notification = shown; });
    }
  },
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
  storePut(key, bytes) {
    const kept = store.put(key, bytes);
    if (kept) history.stored(bytes);
    return kept;
  },
  storeRemove: store.remove,
  storeMove: store.move,
  storeSettled: store.settled,
  storeFailure: store.failure,
  storeNames: store.names,
  storeGet: store.get,
};
if (BENCH) {
  window.DravellePage.figures = () => ({
    firstFrameAt, readyAtFirstFrame, marks, drawTimes: drawTimes.slice(),
    pictures: painter.pictureCount(), frames: painter.frameLog(),
  });
}

// The test contract: the driver's state object, frozen.
Object.defineProperty(window, "dravelle", {
  value: Object.freeze({
    state: () => deepFreeze(app.state()),
    // What the screen reader and the keyboard are offered, with its boxes in CSS pixels.
    mirror: () => deepFreeze(mirror.snapshot()),
    // What the ends of rests gave: sound, vibration, notification, for each.
    cues: () => cueLog.map((given) => ({ ...given })),
  }),
  writable: false,
  configurable: false,
});

input.listen();
history.listen({ settled: store.whenSettled });
mirror.listen();
dialogs.whenClosed(mirror.focusTitle);
cards.whenClosed(mirror.focusTitle);
updates.whenToastCloses(mirror.focusTitle);
// The menu and the history's dialogs give the keyboard back to the screen too.
for (const id of ["menu", "history-dialog"]) {
  document.getElementById(id).addEventListener("close", () => setTimeout(mirror.focusTitle, 0));
}
back.whenBack(() => dialogs.dismiss() || cards.dismiss() || mirror.closeCover());
window.addEventListener("resize", fitPage);
// A change of the system's theme draws the whole frame again, in the other colours.
window.matchMedia("(prefers-color-scheme: dark)").addEventListener("change", fitPage);
if (window.visualViewport) window.visualViewport.addEventListener("resize", fitPage);
fitPage();
// The canvas's pixels are made now, while the page waits for the app, not in its first frame.
painter.blank();

// The fonts load while the app's script and wasm arrive; main waits for them and for the
// store, read under the lock.
const assets = Promise.all([
  painter.loadFonts().then(() => {
    marks.fonts = performance.now();
    painter.prepare();
  }),
  stored,
  // The pictures' script runs before this one, or failed.
  self.DRAVELLE_SPRITES ? Promise.resolve() : Promise.reject(new Error("sprites.js")),
]);
assets.catch(() => {});  // reported in preRun, once the app's script has come
window.Module = {
  preRun: [() => {
    addRunDependency("page-assets");
    assets.then(() => { if (!app.isStopped()) removeRunDependency("page-assets"); },
      (error) => fail("the page could not load its files", error));
  }],
  instantiateWasm(imports, receive) {
    const start = () => compiledApp
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => ({ instance, module })))
      .then(({ instance, module }) => receive(instance, module), (error) => {
        fail("the app could not be loaded", error, () => {
          compiledApp = compileApp(true);
          start();
        });
      });
    start();
    return {};
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

function loadScript() {
  const script = document.createElement("script");
  script.src = "dravelle.js";
  script.onerror = () => {
    script.remove();
    fail("the app could not be loaded", "dravelle.js", loadScript);
  };
  document.body.append(script);
}
loadScript();
