// The reminders' list as the page keeps it, and what a start and the card make of it: no
// browser in here, so that node tests it as it is.

/// The reminders kept as `text` (null when none are): an empty list for anything unreadable.
export function parseList(text) {
  try {
    const list = JSON.parse(text || "[]");
    return Array.isArray(list) ? list : [];
  } catch (error) {
    return [];
  }
}

/// `list` with `item` in place of any reminder for the same time, last.
export const withReminder = (list, item) => list.filter((r) => r.at !== item.at).concat([item]);

/// `list` with `change` made to the reminder for `at`.
export const withChange = (list, at, change) => list.map((r) => (r.at === at ? Object.assign(r, change) : r));

/// What a start does with a reminder of an earlier visit at `now`: "keep" one still to come,
/// "show" a due one that the system neither showed nor was handed, "drop" any other.
export function fateAtStart(item, now) {
  if (item.at > now) return "keep";
  return !item.trigger && !item.shown ? "show" : "drop";
}

/// Whether the card asks for leave to notify (`permission` as host.notificationPermission gives
/// it): the browser has never asked, and the card was never shown.
export const offersCard = (permission, asked) => permission === "default" && !asked;
