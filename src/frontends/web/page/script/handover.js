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

/// Holds the app's lock for the page's life. `running` resolves once it is held; `waiting()` runs
/// when another page has held it for a while; `letGo()` when another page asks for the app (it
/// stops the app and resolves once its writes have committed); `lost()` when the lock was taken.
/// `takeOver()` asks the running page for the app.
export function runHere({ waiting, letGo, lost }) {
  if (!navigator.locks || typeof navigator.locks.request !== "function") {
    return { running: Promise.resolve(), takeOver() {} };
  }
  let tab = session(TAB_KEY);
  if (tab === null) {
    tab = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    session(TAB_KEY, tab);
  }
  const reclaiming = reloaded() && session(RAN_KEY) === "1";
  session(RAN_KEY, null);
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(CHANNEL) : null;
  const post = (message) => {
    if (channel !== null) channel.postMessage({ tab, ...message });
  };
  let left = null;  // { tab, at }: the running page that went last
  const back = new Set();  // tabs whose reloaded page asked for the app back
  const onBack = new Set();
  let running = false;
  let startedAt = 0;
  let stopped = false;
  let asked = false;
  let stole = false;
  let ask = null;
  const steal = () => {
    if (stole || running) return;
    stole = true;
    ask({ steal: true });
  };

  const held = new Promise((resolve) => {
    const start = () => {
      running = true;
      startedAt = Date.now();
      session(RAN_KEY, "1");
      post({ type: "running" });
      resolve();
    };
    const hold = (lock) => {
      if (lock === null || running) return undefined;
      return new Promise((release) => {
        const giveBack = () => {
          release();
          ask({});
        };
        const went = left;
        const given = whenGiven({ reclaiming, left: went, back, now: Date.now() });
        if (given.then === "start") {
          start();
          return;
        }
        if (given.then === "give-back") {
          giveBack();
          return;
        }
        const listener = (message) => {
          if (message.tab !== went.tab) return;
          clearTimeout(timer);
          onBack.delete(listener);
          giveBack();
        };
        const timer = setTimeout(() => {
          onBack.delete(listener);
          start();
        }, given.ms);
        onBack.add(listener);
      });  // held for the page's life once started
    };
    const onError = (error) => {
      if (!error || error.name !== "AbortError") return;
      if (!running) {
        ask({});  // taken while it waited for a reloading tab: it waits in line again
        return;
      }
      session(RAN_KEY, null);
      lost();
    };
    ask = (options) => navigator.locks.request(APP_LOCK, options, hold).catch(onError);
    navigator.locks.request(APP_LOCK, { ifAvailable: true }, (lock) => {
      if (lock !== null) return hold(lock);
      setTimeout(() => {
        if (!running) waiting();
      }, WAITING_AFTER_MS);
      ask({});
      if (reclaiming) {
        asked = true;  // a page that started in its place hands the app back
        post({ type: "back" });  // after asking: the lock goes to the first in line
      }
      return undefined;
    }).catch(onError);
  });

  if (channel !== null) {
    channel.onmessage = (event) => {
      const message = event.data || {};
      // A reloaded tab that ran the app asks for it back; a page that has only just started it
      // in that tab's place lets it go.
      if (letsGo(message, { running, stopped, startedAt, now: Date.now() })) {
        stopped = true;
        session(RAN_KEY, null);
        Promise.resolve(letGo()).then(() => post({ type: "let-go-done" }));
      }
      if (message.type === "leaving") left = { tab: message.tab, at: Date.now() };
      if (message.type === "back") {
        back.add(message.tab);
        for (const listener of Array.from(onBack)) listener(message);
      }
      if (message.type === "running") {
        left = null;
        back.clear();
      }
      if (message.type === "let-go-done" && asked) steal();
    };
  }
  window.addEventListener("pagehide", () => {
    if (running && !stopped) post({ type: "leaving" });
  });

  const takeOver = () => {
    if (asked || running) return;
    asked = true;
    post({ type: "let-go" });
    setTimeout(steal, channel === null ? 0 : LET_GO_PATIENCE_MS);
  };
  return { running: held, takeOver };
}
