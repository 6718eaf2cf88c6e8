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

export function log(text) {
  console.info(`dravelle: ${text}`);
}

// ---- storage: the save file's folder (store.js) and the page's own texts ----
export { createStore } from "./store.js";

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
let wantAwake = false;
let wakeLock = null;
function takeWakeLock() {
  if (!wantAwake || wakeLock !== null || document.visibilityState !== "visible") return;
  if (!("wakeLock" in navigator)) return;
  navigator.wakeLock.request("screen").then((lock) => {
    wakeLock = lock;
    lock.addEventListener("release", () => { wakeLock = null; });
  }, (error) => console.warn(`wake lock: ${error.name}`));
}
document.addEventListener("visibilitychange", takeWakeLock);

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

// ---- one running copy (handover.js) ----
export { runHere } from "./handover.js";
