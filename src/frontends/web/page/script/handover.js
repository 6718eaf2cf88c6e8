// One running copy, for the host (host.js hands it out). Each page keeps its own copy of the save
// file, so of two pages running the app the later write would drop the other's days: the app
// runs in the page that holds the Web Lock, and another page asks to take over.
//
// Taking over: the new page asks the running one to let go; that one stops at once (no step, no
// tap, no write), waits until its writes have committed and says so; only then does the new page
// take the lock and read the store. A running page that does not answer (an older build, a frozen
// tab) has the lock taken from it after a while all the same.
//
// A reload keeps the app in its tab: a page given the lock just after the running page went
// waits a moment for that tab's reloaded page, and lets it have the lock first. Where the word
// that the running page went was lost with it, the page that started in its place hands the app
// back as it would to "Use here".
const APP_LOCK = "dravelle-app";
const CHANNEL = "dravelle-app";
const TAB_KEY = "dravelle-tab";  // sessionStorage: this tab's id, kept over its reloads
const RAN_KEY = "dravelle-ran";  // sessionStorage: this tab ran the app when it was left
const WAITING_AFTER_MS = 1000;  // a reload's own page may hold the lock a moment longer
const LET_GO_PATIENCE_MS = 2000;  // a running page that never answers loses the lock after this
const RELOAD_GRACE_MS = 1500;  // how long a page given the lock waits for a reloading tab
const GIVE_BACK_MS = 4000;  // a page that started this recently gives the app back to a reload

function session(key, value) {
  try {
    if (value === undefined) return sessionStorage.getItem(key);
    if (value === null) sessionStorage.removeItem(key);
    else sessionStorage.setItem(key, value);
  } catch (error) { /* without session storage a page is never taken for a reload */ }
  return null;
}

function reloaded() {
  const entries = performance.getEntriesByType ? performance.getEntriesByType("navigation") : [];
  return entries.length > 0 && /** @type {PerformanceNavigationTiming} */ (entries[0]).type === "reload";
}

/// What a page given the lock does at `now`: "start" the app; where the running page went less
/// than a moment ago (`left`: { tab, at }, or null), "give-back" the lock to that tab's reloaded
/// page once it has asked (`back`: the tabs that have), or "wait" `ms` for it to ask. A page
/// `reclaiming` its own tab's app starts at once.
export function whenGiven({ reclaiming, left, back, now }) {
  const waited = left === null ? Infinity : now - left.at;
  if (reclaiming || waited >= RELOAD_GRACE_MS) return { then: "start" };
  if (back.has(left.tab)) return { then: "give-back" };
  return { then: "wait", ms: RELOAD_GRACE_MS - waited };
}

/// Whether the page running the app (since `startedAt`, and not stopped) lets it go on
/// `message` at `now`: another page asked for it, or the reloaded tab it started in place of
/// asked for it back soon after.
export function letsGo(message, { running, stopped, startedAt, now }) {
  const reloaded = message.type === "back" && now - startedAt < GIVE_BACK_MS;
  return (message.type === "let-go" || reloaded) && running && !stopped;
}

/**
 * The page's side of the handover: what it calls, what it has heard and how far it has come.
 * Each function below takes it as `h`.
 * @param {{waiting: () => void, letGo: () => unknown, lost: () => void}} calls
 */
function newHandover(calls) {
  let tab = session(TAB_KEY);
  if (tab === null) {
    tab = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    session(TAB_KEY, tab);
  }
  const reclaiming = reloaded() && session(RAN_KEY) === "1";
  session(RAN_KEY, null);
  return {
    ...calls,
    tab,
    reclaiming,
    channel: typeof BroadcastChannel === "function" ? new BroadcastChannel(CHANNEL) : null,
    left: null,  // { tab, at }: the running page that went last
    /** @type {Set<string>} */
    back: new Set(),  // tabs whose reloaded page asked for the app back
    /** @type {Set<(message: {tab: string}) => void>} */
    onBack: new Set(),
    running: false,
    startedAt: 0,
    stopped: false,
    asked: false,
    stole: false,
    /** @type {(value?: unknown) => void} */
    resolve: () => {},  // resolves `running`
  };
}
/** @typedef {ReturnType<typeof newHandover>} Handover */

/**
 * @param {Handover} h
 * @param {object} message
 */
function post(h, message) {
  if (h.channel !== null) h.channel.postMessage({ tab: h.tab, ...message });
}

/**
 * Waits in line for the lock, with `options`.
 * @param {Handover} h
 * @param {LockOptions} options
 */
function ask(h, options) {
  return navigator.locks.request(APP_LOCK, options, (lock) => hold(h, lock)).catch((error) => onLockError(h, error));
}

/** @param {Handover} h */
function steal(h) {
  if (h.stole || h.running) return;
  h.stole = true;
  ask(h, { steal: true });
}

/** @param {Handover} h */
function start(h) {
  h.running = true;
  h.startedAt = Date.now();
  session(RAN_KEY, "1");
  post(h, { type: "running" });
  h.resolve();
}

/**
 * The lock is given: held for the page's life once the app starts, or given back to a
 * reloading tab.
 * @param {Handover} h
 * @param {Lock | null} lock
 */
function hold(h, lock) {
  if (lock === null || h.running) return undefined;
  return new Promise((release) => {
    const giveBack = () => {
      release();
      ask(h, {});
    };
    const went = h.left;
    const given = whenGiven({ reclaiming: h.reclaiming, left: went, back: h.back, now: Date.now() });
    if (given.then === "start") {
      start(h);
      return;
    }
    if (given.then === "give-back") {
      giveBack();
      return;
    }
    const listener = (message) => {
      if (message.tab !== went.tab) return;
      clearTimeout(timer);
      h.onBack.delete(listener);
      giveBack();
    };
    const timer = setTimeout(() => {
      h.onBack.delete(listener);
      start(h);
    }, given.ms);
    h.onBack.add(listener);
  });
}

/**
 * @param {Handover} h
 * @param {unknown} error
 */
function onLockError(h, error) {
  if (!error || /** @type {{name?: string}} */ (error).name !== "AbortError") return;
  if (!h.running) {
    ask(h, {});  // taken while it waited for a reloading tab: it waits in line again
    return;
  }
  session(RAN_KEY, null);
  h.lost();
}

/**
 * The first ask: the lock at once where it is free, else a place in line.
 * @param {Handover} h
 */
function askFirst(h) {
  navigator.locks.request(APP_LOCK, { ifAvailable: true }, (lock) => {
    if (lock !== null) return hold(h, lock);
    setTimeout(() => {
      if (!h.running) h.waiting();
    }, WAITING_AFTER_MS);
    ask(h, {});
    if (h.reclaiming) {
      h.asked = true;  // a page that started in its place hands the app back
      post(h, { type: "back" });  // after asking: the lock goes to the first in line
    }
    return undefined;
  }).catch((error) => onLockError(h, error));
}

/**
 * What another page of the app said on the channel.
 * @param {Handover} h
 * @param {{type?: string, tab?: string}} message
 */
function hear(h, message) {
  // A reloaded tab that ran the app asks for it back; a page that has only just started it
  // in that tab's place lets it go.
  if (letsGo(message, { running: h.running, stopped: h.stopped, startedAt: h.startedAt, now: Date.now() })) {
    h.stopped = true;
    session(RAN_KEY, null);
    Promise.resolve(h.letGo()).then(() => post(h, { type: "let-go-done" }));
  }
  if (message.type === "leaving") h.left = { tab: message.tab, at: Date.now() };
  if (message.type === "back") {
    h.back.add(message.tab);
    for (const listener of Array.from(h.onBack)) listener(/** @type {{tab: string}} */ (message));
  }
  if (message.type === "running") {
    h.left = null;
    h.back.clear();
  }
  if (message.type === "let-go-done" && h.asked) steal(h);
}

/// Holds the app's lock for the page's life. `running` resolves once it is held; `waiting()` runs
/// when another page has held it for a while; `letGo()` when another page asks for the app (it
/// stops the app and resolves once its writes have committed); `lost()` when the lock was taken.
/// `takeOver()` asks the running page for the app.
export function runHere({ waiting, letGo, lost }) {
  if (!navigator.locks || typeof navigator.locks.request !== "function") {
    return { running: Promise.resolve(), takeOver() {} };
  }
  const h = newHandover({ waiting, letGo, lost });
  const held = new Promise((resolve) => {
    h.resolve = resolve;
    askFirst(h);
  });
  if (h.channel !== null) h.channel.onmessage = (event) => hear(h, event.data || {});
  window.addEventListener("pagehide", () => {
    if (h.running && !h.stopped) post(h, { type: "leaving" });
  });
  const takeOver = () => {
    if (h.asked || h.running) return;
    h.asked = true;
    post(h, { type: "let-go" });
    setTimeout(() => steal(h), h.channel === null ? 0 : LET_GO_PATIENCE_MS);
  };
  return { running: held, takeOver };
}
