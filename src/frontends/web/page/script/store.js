// The save file's folder in the page's storage, for the host (host.js hands it out). Every file
// is kept twice: in localStorage, written at once, and in IndexedDB, in a transaction that the
// browser commits to disk within tens of milliseconds (localStorage may wait seconds, and a
// killed browser loses what it had not committed). Each change carries the store's generation,
// one more than the last, into both; a start reads both and takes the newer, so that it never
// goes back in time. The app calls a write saved only once its transaction has committed.
const STORE_PREFIX = "dravelle/";  // the folder's keys, as main.cpp names them
const GENERATION_KEY = "dravelle-generation";
const DB_NAME = "dravelle";
const DB_FILES = "files";
const DB_META = "meta";
const DB_OPEN_PATIENCE_MS = 4000;  // a browser whose IndexedDB never answers starts without it

// Bytes are kept as text: one character a byte (U+0000 to U+00FF), except for valid UTF-8
// that holds characters above U+00FF, kept as those characters. Each form reads back only as
// itself, so every file, and every text another program left, goes back and forth exactly.
function bytesOfText(text) {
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

function textOfBytes(bytes) {
  const wide = wideText(bytes);
  if (wide !== null) return wide;
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

function localGeneration() {
  const text = localStorage.getItem(GENERATION_KEY);
  return text !== null && /^\d+$/.test(text) ? Number(text) : 0;
}

function readLocal() {
  const files = new Map();
  let generation = -1;
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(STORE_PREFIX)) files.set(key, bytesOfText(localStorage.getItem(key)));
    }
    generation = localGeneration();
  } catch (error) {
    console.warn(`localStorage cannot be read: ${error.name}`);
  }
  return { files, generation };
}

function openDatabase() {
  return new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open(DB_NAME, 1);
    } catch (error) {
      console.warn(`no IndexedDB: ${error && error.name}`);
      resolve(null);
      return;
    }
    let answered = false;
    const answer = (db) => {
      if (answered) {
        if (db) db.close();
        return;
      }
      answered = true;
      clearTimeout(timer);
      resolve(db);
    };
    const timer = setTimeout(() => {
      console.warn("IndexedDB did not open: the save file is kept in localStorage alone");
      answer(null);
    }, DB_OPEN_PATIENCE_MS);
    request.onupgradeneeded = () => {
      request.result.createObjectStore(DB_FILES);
      request.result.createObjectStore(DB_META);
    };
    request.onsuccess = () => answer(request.result);
    request.onerror = () => {
      console.warn(`IndexedDB refused: ${request.error && request.error.name}`);
      answer(null);
    };
  });
}

function readDatabase(db) {
  return new Promise((resolve, reject) => {
    const tx = db.transaction([DB_FILES, DB_META], "readonly");
    const files = new Map();
    let generation = -1;
    tx.objectStore(DB_META).get("generation").onsuccess = (event) => {
      if (typeof event.target.result === "number") generation = event.target.result;
    };
    tx.objectStore(DB_FILES).openCursor().onsuccess = (event) => {
      const cursor = event.target.result;
      if (!cursor) return;
      files.set(String(cursor.key), new Uint8Array(cursor.value));
      cursor.continue();
    };
    tx.oncomplete = () => resolve({ files, generation });
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

/// The save file's storage for one page: load() once, then the synchronous calls of the app.
export function createStore() {
  let db = null;
  let generation = 0;
  let loaded = new Map();  // key -> bytes, as the start found them
  let batch = null;        // this task's changes, for one transaction
  let committing = 0;      // transactions asked to commit and not done
  let refusing = false;    // the app went to another page: it writes nothing more
  const waiters = [];

  const done = () => {
    if (batch !== null || committing > 0) return;
    while (waiters.length > 0) waiters.shift()();
  };

  // Sends this task's changes to IndexedDB as one transaction, at once: a save's set-aside copy
  // and its new file commit together.
  function commit() {
    const changes = batch;
    batch = null;
    if (changes === null || db === null) {
      done();
      return;
    }
    let tx;
    try {
      tx = db.transaction([DB_FILES, DB_META], "readwrite", { durability: "strict" });
      const files = tx.objectStore(DB_FILES);
      if (changes.whole) files.clear();
      for (const [key, bytes] of changes.files) {
        if (bytes === null) files.delete(key);
        else files.put(bytes, key);
      }
      tx.objectStore(DB_META).put(changes.generation, "generation");
    } catch (error) {
      lose(error);
      done();
      return;
    }
    ++committing;
    const finished = () => {
      --committing;
      done();
    };
    tx.oncomplete = finished;
    tx.onabort = () => {
      lose(tx.error);
      finished();
    };
    if (typeof tx.commit === "function") tx.commit();
  }

  // A durable copy that fails once is not trusted again this run: localStorage, a generation
  // ahead of it, is what the next start reads.
  function lose(error) {
    console.warn(`IndexedDB write failed (${error && error.name}): the save file is kept in localStorage alone`);
    if (db !== null) db.close();
    db = null;
  }

  function change(key, bytes) {
    if (batch === null) {
      batch = { generation: ++generation, files: new Map() };
      queueMicrotask(commit);
    }
    batch.files.set(key, bytes);
    try {
      localStorage.setItem(GENERATION_KEY, String(generation));
    } catch (error) { /* the next start then takes IndexedDB's copy, which is newer */ }
  }

  function setLocal(key, text) {
    try {
      localStorage.setItem(key, text);
      return localStorage.getItem(key) === text;
    } catch (error) {
      console.warn(`storage refused ${key}: ${error.name}`);
      return false;
    }
  }

  function removeLocal(key) {
    try {
      localStorage.removeItem(key);
      return true;
    } catch (error) {
      return false;
    }
  }

  // Makes localStorage hold what IndexedDB held, the newer copy.
  function bringLocalUp(files, at) {
    try {
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith(STORE_PREFIX) && !files.has(key)) localStorage.removeItem(key);
      }
      for (const [key, bytes] of files) localStorage.setItem(key, textOfBytes(bytes));
      localStorage.setItem(GENERATION_KEY, String(at));
    } catch (error) {
      console.warn(`localStorage could not take the newer copy: ${error.name}`);
      removeLocal(GENERATION_KEY);
    }
  }

  function bringDatabaseUp(files, at) {
    batch = { generation: at, files: new Map(files), whole: true };
    commit();
  }

  // A page going out of sight may be killed next: what it wrote commits now.
  window.addEventListener("pagehide", commit);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") commit();
  });

  let opening = null;
  const open = () => {
    if (opening === null) opening = typeof indexedDB !== "undefined" ? openDatabase() : Promise.resolve(null);
    return opening;
  };

  return {
    /// Opens the database ahead of load(), which reads it: opening reads nothing, so it need not
    /// wait for the lock.
    open() {
      open();
    },
    /// Reads both copies and keeps the newer; resolves when the app may read the files.
    async load() {
      const local = readLocal();
      let durable = { files: new Map(), generation: -1 };
      db = await open();
      if (db !== null) {
        try {
          durable = await readDatabase(db);
        } catch (error) {
          lose(error);
        }
      }
      if (durable.generation > local.generation) {
        loaded = durable.files;
        generation = durable.generation;
        bringLocalUp(loaded, generation);
      } else {
        loaded = local.files;
        generation = Math.max(local.generation, 0);
        if (db !== null && (durable.generation < local.generation ||
                            !sameFiles(local.files, durable.files))) {
          bringDatabaseUp(loaded, generation);
        }
      }
    },
    names(prefix) {
      return Array.from(loaded.keys()).filter((k) => k.startsWith(prefix)).map((k) => k.slice(prefix.length));
    },
    get(key) {
      return loaded.has(key) ? loaded.get(key) : null;
    },
    put(key, bytes) {
      if (refusing) return false;
      const copy = bytes.slice();
      if (!setLocal(key, textOfBytes(copy))) return false;
      change(key, copy);
      return true;
    },
    remove(key) {
      if (refusing) return false;
      if (!removeLocal(key)) return false;
      change(key, null);
      return true;
    },
    /// Moves the bytes of `from` to `to` where localStorage has no room for both.
    move(from, to, bytes) {
      if (refusing) return false;
      const copy = bytes.slice();
      const text = textOfBytes(copy);
      let before = null;
      try {
        before = localStorage.getItem(from);
      } catch (error) {
        return false;
      }
      removeLocal(from);
      if (!setLocal(to, text)) {
        if (before !== null) setLocal(from, before);
        return false;
      }
      change(from, null);
      change(to, copy);
      return true;
    },
    settled: () => batch === null && committing === 0,
    /// Resolves once every write made so far has committed.
    whenSettled() {
      return new Promise((resolve) => {
        waiters.push(resolve);
        done();
      });
    },
    /// Commits at once what this task wrote: the page is going out of sight.
    flush: commit,
    /// From now on nothing is written: another page runs the app.
    refuse() {
      refusing = true;
    },
  };
}

function sameFiles(a, b) {
  if (a.size !== b.size) return false;
  for (const [key, bytes] of a) {
    const other = b.get(key);
    if (!other || other.length !== bytes.length || other.some((v, i) => v !== bytes[i])) return false;
  }
  return true;
}
