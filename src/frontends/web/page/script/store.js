// The save file's folder in the page's storage, for the host (host.js hands it out). Every file
// is kept twice: in IndexedDB, in a transaction that the browser commits to disk within tens of
// milliseconds, and in localStorage, written at once but kept by the browser as it likes (it may
// wait seconds, and a killed browser loses what it had not written out). Only the IndexedDB
// commit makes a write saved: until it has committed, the app calls nothing stored, and a commit
// that fails is tried again and told as a failed save. Each copy carries a generation, one more
// at every change, and a manifest: the generation with a checksum of every file's bytes. A start
// takes the whole copy (one whose bytes match its manifest) over any other, and the newer of two
// whole ones, so that it never goes back in time nor takes damage for a history.
const STORE_PREFIX = "dravelle/";  // the folder's keys, as main.cpp names them
const SAVE_KEY = `${STORE_PREFIX}savedata.ini`;
const SET_ASIDE_PREFIX = `${SAVE_KEY}.bad-seq`;  // the app's own names for damaged copies
const SET_ASIDE_DIGITS = 9;
const SET_ASIDE_COPIES = 5;
const GENERATION_KEY = "dravelle-generation";  // the generation alone, as older releases keep it
const MANIFEST_KEY = "dravelle-manifest";
const DB_NAME = "dravelle";
const DB_VERSION = 1;
const DB_FILES = "files";
const DB_META = "meta";
const SLOW_OPEN_MS = 4000;  // said once in the log; the page goes on waiting, behind its splash
const RETRY_MS = [1000, 2000, 5000, 10000];  // and every save tries again at once

/** Why the durable copy is not committing, as the app is told it (browser_files.cpp). */
export const Failure = Object.freeze({ NONE: 0, FULL: 1, NO_STORE: 2, OTHER: 3 });

// Bytes are kept as text: one character a byte (U+0000 to U+00FF), except for valid UTF-8
// that holds characters above U+00FF, kept as those characters. Each form reads back only as
// itself, so every file, and every text another program left, goes back and forth exactly.
export function bytesOfText(text) {
  let wide = false;
  for (let i = 0; i < text.length && !wide; ++i) wide = text.charCodeAt(i) > 255;
  if (!wide) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  // UTF-8, with a lone surrogate as its own three bytes, so that no text loses a character.
  const out = [];
  for (let i = 0; i < text.length; ++i) {
    let c = text.charCodeAt(i);
    const next = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
    if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    }
    if (c < 0x80) out.push(c);
    else if (c < 0x800) out.push(0xC0 | (c >> 6), 0x80 | (c & 63));
    else if (c < 0x10000) out.push(0xE0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
    else out.push(0xF0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
  }
  return Uint8Array.from(out);
}

// The characters of `bytes` when they are UTF-8 (lone surrogates allowed, a pair written as two
// never) with one above U+00FF; otherwise null.
function wideText(bytes) {
  const units = [];
  let wide = false;
  let lastHigh = -1;  // index in units of a lone high surrogate just decoded
  for (let i = 0; i < bytes.length;) {
    const b = bytes[i];
    let c;
    let n;
    if (b < 0x80) {
      c = b; n = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      c = b & 31; n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 15; n = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 7; n = 4;
    } else {
      return null;
    }
    if (i + n > bytes.length) return null;
    for (let k = 1; k < n; ++k) {
      if ((bytes[i + k] & 0xC0) !== 0x80) return null;
      c = (c << 6) | (bytes[i + k] & 63);
    }
    if ((n === 3 && c < 0x800) || (n === 4 && (c < 0x10000 || c > 0x10FFFF))) return null;
    if (c >= 0xDC00 && c <= 0xDFFF && lastHigh >= 0 && lastHigh === units.length - 1) return null;
    lastHigh = -1;
    if (c > 255) wide = true;
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push(0xD800 + (c >> 10), 0xDC00 + (c & 1023));
    } else {
      if (c >= 0xD800 && c <= 0xDBFF) lastHigh = units.length;
      units.push(c);
    }
    i += n;
  }
  if (!wide) return null;
  let text = "";
  for (let i = 0; i < units.length; i += 8192) text += String.fromCharCode.apply(null, units.slice(i, i + 8192));
  return text;
}

export function textOfBytes(bytes) {
  const wide = wideText(bytes);
  if (wide !== null) return wide;
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

// ---- checksums and manifests ----
const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

/**
 * The CRC-32 of `bytes`, as eight hexadecimal digits.
 * @param {Uint8Array} bytes
 * @returns {string}
 */
export function checksum(bytes) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return ((c ^ 0xFFFFFFFF) >>> 0).toString(16).padStart(8, "0");
}

/**
 * @typedef {object} Manifest
 * @property {number} generation the copy's generation
 * @property {Record<string, string>} sums each file's checksum, by key
 * @property {string} check the checksum of the generation and the sums, so that neither can be
 *   changed alone
 */

/**
 * @param {number} generation
 * @param {Record<string, string>} sums
 * @returns {string}
 */
function manifestCheck(generation, sums) {
  const lines = Object.keys(sums).sort().map((key) => `${key}=${sums[key]}`);
  return checksum(new TextEncoder().encode(`${generation}\n${lines.join("\n")}`));
}

/**
 * @param {number} generation
 * @param {Map<string, string>} sums
 * @returns {Manifest}
 */
function makeManifest(generation, sums) {
  const object = Object.fromEntries([...sums].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
  return { generation, sums: object, check: manifestCheck(generation, object) };
}

/**
 * @param {unknown} value
 * @returns {value is Manifest}
 */
function validManifest(value) {
  if (value === null || typeof value !== "object") return false;
  const { generation, sums, check } = /** @type {Record<string, unknown>} */ (value);
  if (!Number.isSafeInteger(generation) || /** @type {number} */ (generation) < 0) return false;
  if (sums === null || typeof sums !== "object" || Array.isArray(sums)) return false;
  if (!Object.values(sums).every((sum) => typeof sum === "string" && /^[0-9a-f]{8}$/.test(sum))) {
    return false;
  }
  return check === manifestCheck(/** @type {number} */ (generation),
    /** @type {Record<string, string>} */ (sums));
}

// ---- one copy, as a start finds it ----
/**
 * What a start makes of one copy. "whole": its bytes match its manifest; "legacy": no manifest
 * (a release without checksums wrote it, or wrote over it since); "damaged": a manifest its files
 * do not match, one that cannot be read, or a file that is not bytes; "empty": nothing stored.
 * @typedef {object} Copy
 * @property {"whole" | "legacy" | "damaged" | "empty"} kind
 * @property {number} generation
 * @property {Map<string, Uint8Array>} files the files that are bytes
 * @property {Map<string, unknown>} odd the values that are not bytes, by key
 * @property {string} why what is wrong with a damaged copy
 */

const RANK = { whole: 3, legacy: 2, damaged: 1, empty: 0 };

/**
 * @param {Map<string, Uint8Array>} files
 * @param {Map<string, unknown>} odd
 * @param {unknown} manifest undefined when there is none
 * @param {number} legacy the generation kept alone, -1 when there is none
 * @returns {Copy}
 */
function judge(files, odd, manifest, legacy) {
  const copy = (kind, generation, why = "") => ({ kind, generation, files, odd, why });
  if (manifest === undefined) {
    if (files.size === 0 && odd.size === 0 && legacy < 0) return copy("empty", -1);
    if (odd.size > 0) return copy("damaged", Math.max(legacy, 0), `${[...odd.keys()][0]} is not bytes`);
    return copy("legacy", Math.max(legacy, 0));
  }
  if (!validManifest(manifest)) return copy("damaged", Math.max(legacy, 0), "its manifest cannot be read");
  const keys = new Set([...files.keys(), ...odd.keys()]);
  const listed = Object.keys(manifest.sums);
  let why = "";
  if (odd.size > 0) why = `${[...odd.keys()][0]} is not bytes`;
  else if (listed.some((key) => !files.has(key))) why = `${listed.find((key) => !files.has(key))} is missing`;
  else if (keys.size !== listed.length) why = `${[...keys].find((key) => !(key in manifest.sums))} is not in its manifest`;
  else if (listed.some((key) => checksum(files.get(key)) !== manifest.sums[key])) {
    why = `${listed.find((key) => checksum(files.get(key)) !== manifest.sums[key])} does not match its checksum`;
  }
  if (why === "") return copy("whole", manifest.generation);
  // A generation ahead of the manifest's, with no file of another type, is an older release's
  // write over this one's copy: no damage, only nothing to check it by.
  if (odd.size === 0 && legacy > manifest.generation) return copy("legacy", legacy);
  return copy("damaged", Math.max(legacy, manifest.generation), why);
}

/**
 * @param {Uint8Array | undefined} a
 * @param {Uint8Array | undefined} b
 */
function sameBytes(a, b) {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * @param {Map<string, Uint8Array>} a
 * @param {Map<string, Uint8Array>} b
 */
function sameFiles(a, b) {
  if (a.size !== b.size) return false;
  for (const [key, bytes] of a) if (!sameBytes(bytes, b.get(key))) return false;
  return true;
}

/**
 * The bytes a stored value stands for: bytes as they are, a text by the store's own form;
 * null for anything else.
 * @param {unknown} value
 * @returns {Uint8Array | null}
 */
function bytesOf(value) {
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength).slice();
  if (typeof value === "string") return bytesOfText(value);
  return null;
}

/** @returns {Copy} */
function readLocal() {
  const files = new Map();
  const odd = new Map();
  let manifest;
  let legacy = -1;
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(STORE_PREFIX)) files.set(key, bytesOfText(localStorage.getItem(key)));
    }
    const generation = localStorage.getItem(GENERATION_KEY);
    if (generation !== null && /^\d{1,15}$/.test(generation)) legacy = Number(generation);
    const text = localStorage.getItem(MANIFEST_KEY);
    if (text !== null) {
      try {
        manifest = JSON.parse(text);
      } catch (error) {
        manifest = null;  // there, and unreadable
      }
    }
  } catch (error) {
    console.warn(`localStorage cannot be read: ${error.name}`);
  }
  return judge(files, odd, manifest, legacy);
}

/**
 * @param {IDBDatabase} db
 * @returns {Promise<Copy>}
 */
function readDatabase(db) {
  return new Promise((resolve, reject) => {
    const tx = db.transaction([DB_FILES, DB_META], "readonly");
    const files = new Map();
    const odd = new Map();
    let legacy = -1;
    let manifest;
    const meta = tx.objectStore(DB_META);
    const generation = meta.get("generation");
    generation.onsuccess = () => {
      const value = generation.result;
      if (Number.isSafeInteger(value) && value >= 0) legacy = value;
    };
    const stored = meta.get("manifest");
    stored.onsuccess = () => {
      manifest = stored.result;
    };
    const walk = tx.objectStore(DB_FILES).openCursor();
    walk.onsuccess = () => {
      const cursor = walk.result;
      if (!cursor) return;
      const key = String(cursor.key);
      const value = cursor.value;
      if (value instanceof ArrayBuffer || ArrayBuffer.isView(value)) files.set(key, bytesOf(value));
      else odd.set(key, value);
      cursor.continue();
    };
    tx.oncomplete = () => resolve(judge(files, odd, manifest, legacy));
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

/**
 * @typedef {object} Opened
 * @property {IDBDatabase | null} db
 * @property {boolean} readOnly the database is a newer release's: read, never written
 * @property {string} why why there is no database to write, for the log
 */

/**
 * Opens the database, waiting as long as it takes.
 * @returns {Promise<Opened>}
 */
function openDatabase() {
  return new Promise((resolve) => {
    if (typeof indexedDB === "undefined" || indexedDB === null) {
      resolve({ db: null, readOnly: false, why: "this browser has no IndexedDB" });
      return;
    }
    let request;
    try {
      request = indexedDB.open(DB_NAME, DB_VERSION);
    } catch (error) {
      resolve({ db: null, readOnly: false, why: `IndexedDB refused to open (${error && error.name})` });
      return;
    }
    const slow = setTimeout(() => {
      console.warn(`IndexedDB has not opened in ${SLOW_OPEN_MS / 1000} s: the page waits for it`);
    }, SLOW_OPEN_MS);
    const answer = (opened) => {
      clearTimeout(slow);
      resolve(opened);
    };
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(DB_FILES)) db.createObjectStore(DB_FILES);
      if (!db.objectStoreNames.contains(DB_META)) db.createObjectStore(DB_META);
    };
    request.onsuccess = () => answer({ db: request.result, readOnly: false, why: "" });
    request.onerror = (event) => {
      const error = request.error;
      if (error && error.name === "VersionError") {
        event.preventDefault();
        openNewer().then(answer);
        return;
      }
      answer({ db: null, readOnly: false, why: `IndexedDB refused to open (${error && error.name})` });
    };
  });
}

/**
 * A newer release's database, at its own version: what it keeps under this release's names is
 * read, and nothing is written into it.
 * @returns {Promise<Opened>}
 */
function openNewer() {
  return new Promise((resolve) => {
    const request = indexedDB.open(DB_NAME);
    request.onsuccess = () => {
      const db = request.result;
      const why = `IndexedDB holds version ${db.version} of the store, newer than this page's ` +
        `${DB_VERSION}: it is read and never written`;
      if (db.objectStoreNames.contains(DB_FILES) && db.objectStoreNames.contains(DB_META)) {
        resolve({ db, readOnly: true, why });
      } else {
        db.close();
        resolve({ db: null, readOnly: true, why });
      }
    };
    request.onerror = () => resolve({
      db: null, readOnly: true, why: `IndexedDB holds a newer store that cannot be opened (${request.error && request.error.name})`,
    });
  });
}

/**
 * The next set-aside name after those in `keys`, as the app names them.
 * @param {Iterable<string>} keys
 * @returns {string}
 */
function setAsideKey(keys) {
  let highest = 0;
  for (const key of keys) {
    const match = key.startsWith(SET_ASIDE_PREFIX) && /^(\d{9})-/.exec(key.slice(SET_ASIDE_PREFIX.length));
    if (match) highest = Math.max(highest, Number(match[1]));
  }
  const now = new Date();
  const two = (n) => String(n).padStart(2, "0");
  const stamp = `${String(now.getFullYear()).padStart(4, "0")}${two(now.getMonth() + 1)}${two(now.getDate())}` +
    `-${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
  return `${SET_ASIDE_PREFIX}${String(highest + 1).padStart(SET_ASIDE_DIGITS, "0")}-${stamp}`;
}

// ---- the store of one page ----
/**
 * What one page's store holds and how far its writes have gone. Each function below takes it
 * as `s`.
 */
function newState() {
  return {
    /** @type {IDBDatabase | null} */
    db: null,
    readOnly: false,     // the database is a newer release's
    noStore: "",         // why there is no database at all, for good
    unavailable: "",     // why the database could not be opened, while it cannot
    /** @type {Map<string, Uint8Array>} */
    files: new Map(),    // the folder as this page holds it: key -> bytes
    /** @type {Map<string, string>} */
    sums: new Map(),     // key -> checksum of those bytes
    /** @type {Map<string, Uint8Array>} */
    loaded: new Map(),   // the folder as the start found it, for the app's first read
    generation: 0,
    startGeneration: 0,  // what the start took: a database found later ahead of it is not ours
    committedGeneration: -1,
    /** @type {Set<string> | null} */
    batch: null,         // the keys this task changed, for one transaction
    committing: 0,       // transactions asked to commit and not done
    broken: false,       // the durable copy is out of step: the next commit writes it whole
    /** @type {number} */
    failure: Failure.NONE,
    /** @type {ReturnType<typeof setTimeout> | null} */
    retryTimer: null,
    retries: 0,
    reopening: false,
    localInStep: true,   // localStorage holds what the manifest it carries says
    refusing: false,     // the app went to another page: it writes nothing more
    notice: "",          // what the start tells the user
    /** @type {Set<string>} */
    said: new Set(),
    /** @type {Array<(value?: unknown) => void>} */
    waiters: [],
    /** @type {Promise<Opened> | null} */
    opening: null,
  };
}
/** @typedef {ReturnType<typeof newState>} State */

/** @param {State} s */
const isSettled = (s) => s.batch === null && s.committing === 0 && !s.broken;
/** @param {State} s */
const durableUsable = (s) => s.db !== null && !s.readOnly;

/**
 * Logs `text` the first time it comes in this run.
 * @param {State} s
 * @param {string} text
 */
function say(s, text) {
  if (s.said.has(text)) return;
  s.said.add(text);
  console.warn(text);
}

/** @param {State} s */
function done(s) {
  if (!isSettled(s)) return;
  while (s.waiters.length > 0) s.waiters.shift()();
}

/** @param {State} s */
function scheduleRetry(s) {
  if (s.retryTimer !== null) return;
  const delay = RETRY_MS[Math.min(s.retries, RETRY_MS.length - 1)];
  ++s.retries;
  s.retryTimer = setTimeout(() => {
    s.retryTimer = null;
    if (!s.broken) return;
    if (s.db === null && !s.readOnly && s.noStore === "") reopen(s);
    else commit(s);
  }, delay);
}

/**
 * A database that went away is opened again; one found ahead of what the start took holds
 * history this page never read, and is not written over.
 * @param {State} s
 */
function reopen(s) {
  if (s.reopening) return;
  s.reopening = true;
  openDatabase().then(async (opened) => {
    s.reopening = false;
    if (opened.db === null || opened.readOnly) {
      if (opened.db) opened.db.close();
      s.unavailable = opened.why;
      s.failure = Failure.NO_STORE;
      say(s, `IndexedDB cannot be opened: ${opened.why}`);
      scheduleRetry(s);
      return;
    }
    try {
      const found = await readDatabase(opened.db);
      if (found.generation > Math.max(s.startGeneration, s.committedGeneration)) {
        opened.db.close();
        say(s, "IndexedDB holds a newer history than this page started from: it is not written over");
        s.failure = Failure.NO_STORE;
        return;
      }
    } catch (error) {
      opened.db.close();
      scheduleRetry(s);
      return;
    }
    watch(s, opened.db);
    s.db = opened.db;
    s.unavailable = "";
    commit(s);
  });
}

/**
 * @param {State} s
 * @param {IDBDatabase} database
 */
function watch(s, database) {
  database.onclose = () => {
    if (s.db === database) s.db = null;
  };
  database.onversionchange = () => {
    database.close();
    if (s.db === database) s.db = null;
  };
}

/**
 * @param {State} s
 * @param {unknown} error
 */
function failed(s, error) {
  const name = error && /** @type {{name?: string}} */ (error).name;
  s.broken = true;
  s.failure = name === "QuotaExceededError" ? Failure.FULL : Failure.OTHER;
  say(s, `IndexedDB write failed (${name}): the save is not stored yet and is tried again`);
  if (s.failure === Failure.OTHER && s.db !== null) {
    s.db.close();
    s.db = null;
  }
  scheduleRetry(s);
}

/**
 * Sends this task's changes to IndexedDB as one transaction, at once: a save's set-aside copy
 * and its new file commit together, with the manifest that says what they are.
 * @param {State} s
 */
function commit(s) {
  const changed = s.batch;
  s.batch = null;
  // A page that let the app go writes nothing over what the next one reads: what it could not
  // commit before then was never called stored.
  if ((s.refusing && s.broken) || (changed === null && !s.broken)) {
    done(s);
    return;
  }
  if (!durableUsable(s)) {
    s.broken = true;
    if (s.readOnly || s.noStore !== "" || s.unavailable !== "") s.failure = Failure.NO_STORE;
    else if (s.failure === Failure.NONE) s.failure = Failure.OTHER;
    if (s.readOnly || s.noStore !== "") say(s, `no save is stored: ${s.noStore || "IndexedDB is a newer release's"}`);
    else scheduleRetry(s);
    done(s);
    return;
  }
  const whole = s.broken || changed === null;
  const at = s.generation;
  let tx;
  try {
    tx = writeDurable(s, whole ? null : changed, at);
  } catch (error) {
    failed(s, error);
    done(s);
    return;
  }
  ++s.committing;
  tx.oncomplete = () => {
    --s.committing;
    if (whole) s.broken = false;
    s.committedGeneration = Math.max(s.committedGeneration, at);
    if (!s.broken) {
      s.failure = Failure.NONE;
      s.retries = 0;
    }
    done(s);
  };
  tx.onabort = () => {
    --s.committing;
    failed(s, tx.error);
    done(s);
  };
  if (typeof tx.commit === "function") tx.commit();
}

/**
 * The transaction that writes the `changed` keys, or the whole folder for null, at generation
 * `at`, with its manifest.
 * @param {State} s
 * @param {Set<string> | null} changed
 * @param {number} at
 * @returns {IDBTransaction}
 */
function writeDurable(s, changed, at) {
  const tx = s.db.transaction([DB_FILES, DB_META], "readwrite", { durability: "strict" });
  const store = tx.objectStore(DB_FILES);
  if (changed === null) {
    store.clear();
    for (const [key, bytes] of s.files) store.put(bytes, key);
  } else {
    for (const key of changed) {
      if (s.files.has(key)) store.put(s.files.get(key), key);
      else store.delete(key);
    }
  }
  const meta = tx.objectStore(DB_META);
  meta.put(at, "generation");
  meta.put(makeManifest(at, s.sums), "manifest");
  return tx;
}

/**
 * Keeps localStorage in step with `keys` (removals first, so that a move has room); false when
 * it refused. A copy it could not take is one it must never start from: its manifest goes,
 * and with it every claim to be whole.
 * @param {State} s
 * @param {string[]} keys
 * @returns {boolean}
 */
function writeLocal(s, keys) {
  if (!s.localInStep) return false;
  try {
    for (const key of keys) if (!s.files.has(key)) localStorage.removeItem(key);
    for (const key of keys) {
      if (!s.files.has(key)) continue;
      const text = textOfBytes(s.files.get(key));
      localStorage.setItem(key, text);
      if (localStorage.getItem(key) !== text) throw new DOMException("not kept", "QuotaExceededError");
    }
    localStorage.setItem(MANIFEST_KEY, JSON.stringify(makeManifest(s.generation, s.sums)));
    localStorage.setItem(GENERATION_KEY, String(s.generation));
    return true;
  } catch (error) {
    s.localInStep = false;
    say(s, `localStorage refused a save (${error && error.name}): its quick copy is left out of step`);
    try {
      localStorage.removeItem(MANIFEST_KEY);
      localStorage.removeItem(GENERATION_KEY);
    } catch (ignored) { /* a store that refuses everything holds nothing to start from */ }
    return false;
  }
}

/**
 * Makes localStorage hold the whole folder, as IndexedDB does.
 * @param {State} s
 */
function bringLocalUp(s) {
  s.localInStep = true;
  try {
    for (const key of Object.keys(localStorage)) {
      if (key.startsWith(STORE_PREFIX) && !s.files.has(key)) localStorage.removeItem(key);
    }
  } catch (error) { /* writeLocal says it */ }
  writeLocal(s, [...s.files.keys()]);
}

/**
 * Sets each key's bytes (null or undefined removes it) in the page's folder, and its checksum
 * (`sum`, or the bytes' own).
 * @param {State} s
 * @param {Array<[string, Uint8Array | null | undefined, string?]>} entries
 */
function setFiles(s, entries) {
  for (const [key, bytes, sum] of entries) {
    if (bytes === null || bytes === undefined) {
      s.files.delete(key);
      s.sums.delete(key);
    } else {
      s.files.set(key, bytes);
      s.sums.set(key, sum === undefined ? checksum(bytes) : sum);
    }
  }
}

/**
 * Puts each key's new bytes (null removes it) in the page's folder and both copies, under one
 * new generation; false, with nothing changed, when no copy could take them.
 * @param {State} s
 * @param {Array<[string, Uint8Array | null]>} changes
 * @returns {boolean}
 */
function change(s, changes) {
  if (s.refusing) return false;
  /** @type {Array<[string, Uint8Array | undefined, string | undefined]>} */
  const before = changes.map(([key]) => [key, s.files.get(key), s.sums.get(key)]);
  const wasInStep = s.localInStep;
  ++s.generation;
  setFiles(s, changes);
  const keys = changes.map(([key]) => key);
  const local = writeLocal(s, keys);
  if (!local && !durableUsable(s)) {
    // Nowhere to keep it: as a full disk, the write fails and the old files stay.
    --s.generation;
    setFiles(s, before);
    if (wasInStep) {
      s.localInStep = true;
      writeLocal(s, keys);
    }
    return false;
  }
  if (s.batch === null) {
    s.batch = new Set();
    queueMicrotask(() => commit(s));
  }
  for (const key of keys) s.batch.add(key);
  return true;
}

/**
 * @param {State} s
 * @returns {Promise<Opened>}
 */
function open(s) {
  if (s.opening === null) s.opening = openDatabase();
  return s.opening;
}

/**
 * Takes the whole copy over any other and the newer of two alike, IndexedDB's at a tie; keeps
 * what loses and is not simply older as a damaged copy, and brings both copies to what it took.
 * @param {State} s
 * @param {Copy} local
 * @param {Copy} durable
 */
function adopt(s, local, durable) {
  const durableWins = RANK[durable.kind] !== RANK[local.kind]
    ? RANK[durable.kind] > RANK[local.kind] : durable.generation >= local.generation;
  const [winner, loser] = durableWins ? [durable, local] : [local, durable];
  const winnerName = durableWins ? "IndexedDB" : "localStorage";
  const loserName = durableWins ? "localStorage" : "IndexedDB";
  s.files = new Map(winner.files);
  s.generation = Math.max(local.generation, durable.generation, 0);
  const alike = local.kind === durable.kind && local.generation === durable.generation &&
    sameFiles(local.files, durable.files);
  let differ = !((local.kind === "whole" || local.kind === "empty") && alike);
  if (keepLoser(s, winner, loser, `the ${loserName} copy`, `the ${winnerName} copy`)) differ = true;
  if (winner.kind === "damaged") {
    console.warn(`no stored copy of the save file is whole (${winner.why}): the ${winnerName} copy is read as it is`);
    s.notice = "Dravelle found no whole copy of your training history in this browser's storage, " +
      "and reads what it can of the last one.";
  }
  s.sums = new Map([...s.files].map(([key, bytes]) => [key, checksum(bytes)]));
  s.loaded = new Map(s.files);
  if (differ) {
    ++s.generation;
    bringLocalUp(s);
    s.broken = true;  // IndexedDB is written whole
    queueMicrotask(() => commit(s));
  }
  s.startGeneration = s.generation;
}

/**
 * Keeps the save file of the copy that lost as a set-aside copy, where it is damaged or not
 * older and differs from the winner's; true when it did.
 * @param {State} s
 * @param {Copy} winner
 * @param {Copy} loser
 * @param {string} loserName
 * @param {string} winnerName
 */
function keepLoser(s, winner, loser, loserName, winnerName) {
  if (loser.kind === "empty" || (loser.kind !== "damaged" && loser.generation < winner.generation)) return false;
  const lost = loser.files.get(SAVE_KEY) || bytesOf(loser.odd.get(SAVE_KEY));
  if (!lost || lost.length === 0 || sameBytes(lost, s.files.get(SAVE_KEY))) return false;
  const key = setAsideKey(s.files.keys());
  s.files.set(key, lost);
  console.warn(`${loserName} of savedata.ini (${loser.kind}${loser.why ? `: ${loser.why}` : ""}) ` +
    `is kept as ${key.slice(STORE_PREFIX.length)}; ${winnerName} is used`);
  pruneSetAside(s);
  return true;
}

/**
 * The set-aside copies the start made beyond the app's five go, oldest first.
 * @param {State} s
 */
function pruneSetAside(s) {
  const copies = [...s.files.keys()].filter((key) => key.startsWith(SET_ASIDE_PREFIX)).sort();
  for (const key of copies.slice(0, Math.max(0, copies.length - SET_ASIDE_COPIES))) s.files.delete(key);
}

/**
 * Reads both copies and takes the whole, newer one.
 * @param {State} s
 */
async function load(s) {
  const local = readLocal();
  /** @type {Copy} */
  let durable = judge(new Map(), new Map(), undefined, -1);
  const opened = await open(s);
  s.readOnly = opened.readOnly;
  if (typeof indexedDB === "undefined" || indexedDB === null) s.noStore = opened.why;
  else if (opened.db === null && !opened.readOnly) s.unavailable = opened.why;
  if (opened.why) say(s, `${opened.why}: no save is stored until it can be`);
  if (opened.db !== null) {
    try {
      durable = await readDatabase(opened.db);
      watch(s, opened.db);
      s.db = opened.db;
    } catch (error) {
      opened.db.close();
      s.unavailable = `IndexedDB cannot be read (${error && error.name})`;
      say(s, `${s.unavailable}: it is opened again at the first save`);
    }
  }
  adopt(s, local, durable);
}

/**
 * The save file's storage for one page: load() once, then the synchronous calls of the app.
 */
export function createStore() {
  const s = newState();
  // A page going out of sight may be killed next: what it wrote commits now.
  window.addEventListener("pagehide", () => commit(s));
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") commit(s);
  });
  const settled = () => isSettled(s);
  return {
    /** Opens the database ahead of load(), which reads it: opening reads nothing, so it need
     * not wait for the lock. */
    open() {
      open(s);
    },
    /** Reads both copies and takes the whole, newer one; resolves when the app may read the
     * files. Waits for the database as long as it takes. */
    load: () => load(s),
    /** @param {string} prefix */
    names(prefix) {
      return [...s.loaded.keys()].filter((k) => k.startsWith(prefix)).map((k) => k.slice(prefix.length));
    },
    /** @param {string} key */
    get(key) {
      return s.loaded.has(key) ? s.loaded.get(key) : null;
    },
    /**
     * @param {string} key
     * @param {Uint8Array} bytes
     */
    put(key, bytes) {
      return change(s, [[key, bytes.slice()]]);
    },
    /** @param {string} key */
    remove(key) {
      return change(s, [[key, null]]);
    },
    /**
     * Moves the bytes of `from` to `to` where the store has no room for both.
     * @param {string} from
     * @param {string} to
     * @param {Uint8Array} bytes
     */
    move(from, to, bytes) {
      return change(s, [[from, null], [to, bytes.slice()]]);
    },
    /** Whether every write has committed in IndexedDB. */
    settled,
    /** Why the durable copy is not committing: a Failure, NONE while it is on its way. */
    failure: () => (settled() ? Failure.NONE : s.failure),
    /** What the start tells the user once the app runs, or "". */
    notice: () => s.notice,
    /** Resolves once every write made so far has committed. */
    whenSettled() {
      return new Promise((resolve) => {
        s.waiters.push(resolve);
        done(s);
      });
    },
    /** Commits at once what this task wrote: the page is going out of sight. */
    flush: () => commit(s),
    /** From now on nothing is written: another page runs the app. */
    refuse() {
      s.refusing = true;
    },
  };
}
