// Reminders: kept in the page's storage so that they outlive the visit, handed to the system's
// notifications (a timed trigger where there is one, else a timer while the page is open), and
// given back to the app's banner at its next start.
import * as host from "./host.js";

const REMINDERS_KEY = "dravelle-reminders";

function read() {
  try {
    const list = JSON.parse(host.readText(REMINDERS_KEY) || "[]");
    return Array.isArray(list) ? list : [];
  } catch (error) {
    return [];
  }
}

function write(list) {
  host.writeText(REMINDERS_KEY, JSON.stringify(list));
}

function update(at, change) {
  write(read().map((r) => (r.at === at ? Object.assign(r, change) : r)));
}

const timers = new Map();
function armTimer(item) {
  const wait = item.at - Date.now();
  if (timers.has(item.at) || wait > 2147483647) return;
  timers.set(item.at, setTimeout(() => {
    timers.delete(item.at);
    host.notify(item).then((shown) => {
      if (shown) update(item.at, { shown: true });
    });
  }, Math.max(0, wait)));
}

function arm(item) {
  if (item.trigger || item.shown || !host.notificationsAllowed()) return;
  host.notifyAt(item).then(() => update(item.at, { trigger: true }), () => armTimer(item));
}

/// A reminder the app sets for `at` (epoch milliseconds).
export function remind(at, title, message, data) {
  const item = { at, title, message, data, trigger: false, shown: false };
  write(read().filter((r) => r.at !== at).concat([item]));
  arm(item);
}

/// On a tap: asks for leave to notify once there is a reminder to show.
export function askPermission() {
  if (read().length === 0) return;
  host.askNotifications().then((granted) => {
    if (granted) read().forEach(arm);
  });
}

/// At the first frame: reminders of earlier visits go to `toApp(days, title, message)`, the due
/// ones too; due ones that the system did not show are shown now.
export function resume(toApp) {
  const now = Date.now();
  const keep = [];
  for (const item of read()) {
    toApp(host.daysOf(item.at), item.title, item.message);
    if (item.at <= now) {
      if (!item.trigger && !item.shown) host.notify(item);
    } else {
      keep.push(item);
      arm(item);
    }
  }
  write(keep);
}
