// The host: what the app asks of the system it runs on (clock, storage, links, sharing, the
// screen's wake lock, notifications, and the lock that keeps one running copy). This is the one
// file a phone shell replaces with its own; nothing else in the page calls these browser APIs.

// ---- clock and system ----
/// Local time `ms` (epoch milliseconds) as days since 30 December 1899, the app's day count.
export function daysOf(ms) {
  const d = new Date(ms);
  return (Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(),
                   d.getSeconds(), d.getMilliseconds()) - Date.UTC(1899, 11, 30)) / 86400000;
}

export const localDays = () => daysOf(Date.now());

export const isIos = () => /iPhone|iPad|iPod/.test(navigator.userAgent) ||
  (/Macintosh/.test(navigator.userAgent) && navigator.maxTouchPoints > 1);

/// True when the page runs as an app from the home screen: the display-mode query, or Safari's
/// own navigator.standalone, which is all that older iPhones report.
export const installed = () => window.matchMedia("(display-mode: standalone)").matches ||
  navigator.standalone === true;

export function log(text) {
  console.info(`dravelle: ${text}`);
}

// ---- storage: the save file's bytes, one character a byte, and the page's own texts ----
/// Keeps `bytes` under `key`; true once they read back the same.
export function storePut(key, bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  try {
    localStorage.setItem(key, text);
    return localStorage.getItem(key) === text;
  } catch (error) {
    console.warn(`storage refused ${key}: ${error.name}`);
    return false;
  }
}

export function storeRemove(key) {
  try {
    localStorage.removeItem(key);
    return true;
  } catch (error) {
    return false;
  }
}

/// The keys that start with `prefix`, without it.
export function storeNames(prefix) {
  try {
    const names = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(prefix)) names.push(key.slice(prefix.length));
    }
    return names;
  } catch (error) {
    return [];
  }
}

/// The bytes under `key`, or null.
export function storeGet(key) {
  let text;
  try {
    text = localStorage.getItem(key);
  } catch (error) {
    return null;
  }
  if (text === null) return null;
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
  return bytes;
}

/// A text of the page's own (not the save file), or null.
export function readText(key) {
  try {
    return localStorage.getItem(key);
  } catch (error) {
    return null;
  }
}

export function writeText(key, text) {
  try {
    localStorage.setItem(key, text);
  } catch (error) {
    console.warn(`${key} not kept: ${error.name}`);
  }
}

// ---- links and sharing ----
export function openLink(url) {
  window.open(url, "_blank", "noopener");
}

/// Offers `text` and `url` to the system's share sheet; resolves to { shared, reason }.
export function share(text, url) {
  if (typeof navigator.share !== "function") {
    return Promise.resolve({ shared: false, reason: "no share sheet in this browser" });
  }
  let sharing;
  try {
    sharing = navigator.share({ text, url });
  } catch (error) {
    return Promise.resolve({ shared: false, reason: `refused (${error.name})` });
  }
  return Promise.resolve(sharing).then(() => ({ shared: true, reason: "" }), (error) => ({
    shared: false,
    reason: error && error.name === "AbortError" ? "cancelled" : `refused (${error && error.name})`,
  }));
}

// ---- the screen's wake lock ----
// Some engines (WebKit) grant the lock only inside a user's gesture and so refuse it at launch,
// and every engine drops it while the page is hidden: whenever it is wanted and not held, the
// next tap or key asks again, inside its handler.
let wantAwake = false;
let wakeLock = null;
let lastRefusal = "";
function takeWakeLock() {
  if (!wantAwake || wakeLock !== null || document.visibilityState !== "visible") return;
  if (!("wakeLock" in navigator)) return;
  navigator.wakeLock.request("screen").then((lock) => {
    if (wakeLock !== null) {
      lock.release();  // two asks crossed: one lock is enough
      return;
    }
    wakeLock = lock;
    lastRefusal = "";
    lock.addEventListener("release", () => {
      if (wakeLock === lock) wakeLock = null;
    });
  }, (error) => {
    // Refused at every tap until one is granted: said once.
    if (error.name !== lastRefusal) console.warn(`wake lock: ${error.name}`);
    lastRefusal = error.name;
  });
}
document.addEventListener("visibilitychange", takeWakeLock);
// pointerup, not pointerdown: a touch's pointerdown is no user activation, its pointerup is.
for (const type of ["pointerup", "keydown"]) {
  document.addEventListener(type, takeWakeLock, { capture: true, passive: true });
}

/// Keeps the screen on while the page is shown, from now on.
export function keepAwake() {
  wantAwake = true;
  takeWakeLock();
}

// ---- notifications ----
export function notificationsAllowed() {
  return "Notification" in window && Notification.permission === "granted";
}

/// Asks for leave to notify, if it was never asked; resolves to true when it is granted now.
export function askNotifications() {
  if (!("Notification" in window) || Notification.permission !== "default") {
    return Promise.resolve(false);
  }
  return Notification.requestPermission().then((answer) => answer === "granted", () => false);
}

function notificationOptions(item) {
  return { body: item.message, tag: `dravelle-${item.at}`, data: item.data };
}

/// Shows `item` ({ at, title, message, data }) now; resolves to whether it was shown.
export function notify(item) {
  if (!notificationsAllowed()) return Promise.resolve(false);
  const options = notificationOptions(item);
  const viaWorker = "serviceWorker" in navigator && navigator.serviceWorker.controller
    ? navigator.serviceWorker.ready.then((r) => r.showNotification(item.title, options))
    : Promise.resolve().then(() => new Notification(item.title, options));
  return viaWorker.then(() => true, () => false);
}

/// Hands `item` to the system to show at item.at; rejects where the system has no timed trigger.
export function notifyAt(item) {
  if (!("TimestampTrigger" in window && "serviceWorker" in navigator)) {
    return Promise.reject(new Error("no timed notifications"));
  }
  return navigator.serviceWorker.ready.then((registration) => registration.showNotification(
    item.title, { ...notificationOptions(item), showTrigger: new window.TimestampTrigger(item.at) }));
}

// ---- one running copy ----
// Each page keeps its own copy of the save file, so of two pages running the app the later
// write would drop the other's days: the app runs in one page at a time, and another asks to
// take over.
const APP_LOCK = "dravelle-app";
const WAITING_AFTER_MS = 1000;  // a reload's own page may hold the lock a moment longer

/// Holds the app's lock for the page's life. Resolves once it is held; `waiting()` runs when
/// another page has held it for a while, `lost()` when another page took it over. `takeOver`
/// asks for the lock from the page that holds it.
export function runHere({ waiting, lost }) {
  if (!navigator.locks || typeof navigator.locks.request !== "function") {
    return { running: Promise.resolve(), takeOver() {} };
  }
  let running = false;
  let ask = null;
  const held = new Promise((resolve) => {
    const hold = (lock) => {
      if (lock === null || running) return undefined;
      running = true;
      resolve();
      return new Promise(() => {});  // held for the page's life
    };
    const onError = (error) => {
      if (running && error && error.name === "AbortError") lost();
    };
    ask = (options) => navigator.locks.request(APP_LOCK, options, hold).catch(onError);
    navigator.locks.request(APP_LOCK, { ifAvailable: true }, (lock) => {
      if (lock !== null) return hold(lock);
      setTimeout(() => {
        if (!running) waiting();
      }, WAITING_AFTER_MS);
      ask({});
      return undefined;
    }).catch(onError);
  });
  return { running: held, takeOver: () => ask({ steal: true }) };
}
