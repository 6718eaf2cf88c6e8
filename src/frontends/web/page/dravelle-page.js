// The page around the app: the canvas and its fitting to the screen, the fonts and pictures
// loaded before the first frame, taps, and the browser APIs behind the app's facilities. The app
// (dravelle.js and dravelle.wasm) calls in through window.DravellePage.
"use strict";

(function () {
  // The app's wasm compiles while the page loads its fonts and pictures, not after them.
  const compiledApp = (() => {
    const fetchApp = () => fetch("dravelle.wasm", { credentials: "same-origin" });
    const fromBytes = () => fetchApp().then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
    if (typeof WebAssembly.compileStreaming !== "function") return fromBytes();
    return WebAssembly.compileStreaming(fetchApp()).catch(fromBytes);
  })();
  const LAYOUT_WIDTH = 640;
  const LAYOUT_HEIGHT = 1000;
  const CONTENT_BOTTOM = 900;
  const ROOM_COLOUR = "#FFF8EE";
  const STRIP_COLOUR = "#F1E6D6";
  const FAMILY = '"Dravelle Sans"';
  // Numeral, Title, Heading, Body: the desktop's faces and sizes, one unit a pixel.
  const FONTS = [
    { css: `bold 110px ${FAMILY}` },
    { css: `bold 46px ${FAMILY}` },
    { css: `bold 28px ${FAMILY}` },
    { css: `19px ${FAMILY}` },
  ];
  const REMINDERS_KEY = "dravelle-reminders";

  const canvas = document.getElementById("app");
  const context = canvas.getContext("2d", { alpha: false });
  const promptLayer = document.getElementById("prompt");
  const promptForm = document.getElementById("prompt-form");
  const promptText = document.getElementById("prompt-text");
  const promptNumber = document.getElementById("prompt-number");
  const promptOk = document.getElementById("prompt-ok");
  const promptCancel = document.getElementById("prompt-cancel");
  const messageDialog = document.getElementById("message");
  const messageText = document.getElementById("message-text");
  const messageOk = document.getElementById("message-ok");
  const safe = document.getElementById("safe");

  let box = { left: 0, top: 0, width: LAYOUT_WIDTH, height: LAYOUT_HEIGHT };
  let pixelsPerUnit = 1;
  let resized = true;
  const pictures = new Map();  // name -> [{ image, x, y, w, h } by frame], a place in the sheet
  const labels = new Map();    // name -> label
  let stamped = new Map();     // name -> [{ picture, frame, surface }] at pixelsPerUnit
  let stampedAt = 0;
  const ascents = [];
  const lineHeights = [];

  // ---- fitting the layout into the screen ----
  function insets() {
    const style = getComputedStyle(safe);
    return {
      top: parseFloat(style.paddingTop) || 0, right: parseFloat(style.paddingRight) || 0,
      bottom: parseFloat(style.paddingBottom) || 0, left: parseFloat(style.paddingLeft) || 0,
    };
  }

  function layout() {
    const inset = insets();
    const width = Math.max(1, window.innerWidth - inset.left - inset.right);
    const height = Math.max(1, window.innerHeight - inset.top - inset.bottom);
    const scale = Math.min(width / LAYOUT_WIDTH, height / LAYOUT_HEIGHT);
    const w = LAYOUT_WIDTH * scale;
    const h = LAYOUT_HEIGHT * scale;
    box = { left: inset.left + (width - w) / 2, top: inset.top + (height - h) / 2, width: w, height: h };
    for (const element of [canvas, promptLayer]) {
      element.style.left = `${box.left}px`;
      element.style.top = `${box.top}px`;
      element.style.width = `${w}px`;
      element.style.height = `${h}px`;
    }
    messageDialog.style.position = "fixed";
    messageDialog.style.left = `${box.left + w * 0.1}px`;
    messageDialog.style.width = `${w * 0.8}px`;
    messageDialog.style.top = `${box.top + h * 0.36}px`;
    const dpr = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(w * dpr));
    canvas.height = Math.max(1, Math.round(h * dpr));
    pixelsPerUnit = canvas.width / LAYOUT_WIDTH;
    resized = true;
    if (document.body.dataset.started) Module._dravelle_wake();
  }

  // ---- pictures ----
  // "spr_easy.1.svg" is frame 1 of "spr_easy"; "spr_done.svg" is frame 0 of "spr_done".
  function splitName(file) {
    const stem = file.replace(/\.svg$/, "");
    const dot = stem.lastIndexOf(".");
    if (dot < 0) return { name: stem, frame: 0 };
    const frame = Number(stem.slice(dot + 1));
    if (!/^\d+$/.test(stem.slice(dot + 1)) || frame > 63) return null;
    return { name: stem.slice(0, dot), frame };
  }

  // All pictures go into one SVG document, side by side: the browser builds a document for every
  // SVG image it loads, and seventy of them cost more than the rest of the start together.
  const SHEET_WIDTH = 2048;
  const SHEET_GAP = 8;

  // Only pictures that a shared document cannot change go into the sheet: those with a size of
  // their own and no names or style rules (which would reach the other pictures). The others
  // load alone.
  function placePictures(files) {
    const placed = [];
    const alone = [];
    let x = 0;
    let y = 0;
    let rowHeight = 0;
    for (const file of Object.keys(files)) {
      const parts = splitName(file);
      if (parts === null) continue;
      const text = files[file];
      const root = /<svg\b([^>]*)>/.exec(text);
      const size = (attribute) => root && Number((new RegExp(`\\b${attribute}="([0-9.]+)"`)
        .exec(root[1]) || [])[1]);
      const w = size("width");
      const h = size("height");
      if (!(w > 0) || !(h > 0) || /\b[xy]="/.test(root[1]) || /\bid\s*=|<style\b/.test(text)) {
        alone.push({ file, parts });
        continue;
      }
      if (x > 0 && x + w > SHEET_WIDTH) {
        x = 0;
        y += rowHeight + SHEET_GAP;
        rowHeight = 0;
      }
      placed.push({ file, parts, x, y, w, h,
                    svg: text.slice(root.index).replace(/^<svg\b/, `<svg x="${x}" y="${y}"`) });
      x += Math.ceil(w) + SHEET_GAP;
      rowHeight = Math.max(rowHeight, Math.ceil(h));
    }
    return { placed, alone, height: y + rowHeight };
  }

  function pictureImage(svg) {
    const image = new Image();
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
    return image.decode().then(() => image);
  }

  function keepPicture(parts, picture) {
    if (!pictures.has(parts.name)) pictures.set(parts.name, []);
    pictures.get(parts.name)[parts.frame] = picture;
  }

  function loadAlone(files, list) {
    return Promise.all(list.map(({ file, parts }) => pictureImage(files[file]).then((image) => {
      keepPicture(parts, { image, x: 0, y: 0, w: image.naturalWidth, h: image.naturalHeight });
    }, () => console.warn(`picture ${file} could not be read`))));
  }

  function loadPictures() {
    const files = self.DRAVELLE_SPRITES || {};
    const { placed, alone, height } = placePictures(files);
    const sheet = `<svg xmlns="http://www.w3.org/2000/svg" width="${SHEET_WIDTH}" height="${height}">` +
      `${placed.map((p) => p.svg).join("\n")}</svg>`;
    const inSheet = placed.length === 0 ? Promise.resolve() : pictureImage(sheet).then((image) => {
      for (const p of placed) keepPicture(p.parts, { image, x: p.x, y: p.y, w: p.w, h: p.h });
    }, () => loadAlone(files, placed));  // one spoilt picture spoils the sheet: only it is missing
    return Promise.all([inSheet, loadAlone(files, alone)]);
  }

  function rgb(packed) {
    return `rgb(${(packed >> 16) & 255}, ${(packed >> 8) & 255}, ${packed & 255})`;
  }

  // Stamps hold one density and the labels of their time: a new one of either draws them again.
  function forgetStamps() {
    stamped = new Map();
    stampedAt = pixelsPerUnit;
  }

  // The frames a picture has, each drawn at the screen's density when a frame first shows it.
  function framesOf(name) {
    let list = stamped.get(name);
    if (list === undefined) {
      list = [];
      (pictures.get(name) || []).forEach((picture, frame) => {
        if (picture) list.push({ picture, frame, surface: null });
      });
      stamped.set(name, list);
    }
    return list;
  }

  function stamp(name, entry) {
    const { picture, frame } = entry;
    const { w, h } = picture;
    const surface = document.createElement("canvas");
    surface.width = Math.max(1, Math.ceil(w * pixelsPerUnit));
    surface.height = Math.max(1, Math.ceil(h * pixelsPerUnit));
    const c = surface.getContext("2d");
    c.drawImage(picture.image, picture.x, picture.y, w, h, 0, 0, surface.width, surface.height);
    const label = labels.get(name);
    if (label) {
      c.setTransform(surface.width / w, 0, 0, surface.height / h, 0, 0);
      c.font = `bold ${label.size}px ${FAMILY}`;
      const m = c.measureText(label.text);
      const textHeight = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
      c.fillStyle = rgb(frame === 0 ? label.chosen : label.other);
      c.textAlign = "center";
      c.textBaseline = "alphabetic";
      c.fillText(label.text, w / 2 + label.dx,
                 Math.trunc((h - textHeight) / 2) + label.dy + m.fontBoundingBoxAscent);
    }
    entry.surface = surface;
  }

  function measureFonts() {
    for (let i = 0; i < FONTS.length; ++i) {
      context.font = FONTS[i].css;
      const m = context.measureText("Hg");
      ascents[i] = m.fontBoundingBoxAscent;
      lineHeights[i] = Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
    }
  }

  function loadAssets() {
    const fonts = Promise.all([
      document.fonts.load(`19px ${FAMILY}`), document.fonts.load(`bold 19px ${FAMILY}`),
    ]);
    return Promise.all([fonts.then(() => { marks.fonts = performance.now(); }),
      loadPictures().then(() => { marks.pictures = performance.now(); })]).then(() => {
      layout();
      measureFonts();
    });
  }

  // ---- sound ----
  let audio = null;
  let clickSamples = null;
  let clickBuffer = null;

  function wakeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (audio === null) {
      try {
        audio = new Context();
      } catch (error) {
        console.warn(`no audio: ${error}`);
        return;
      }
    }
    if (audio.state === "suspended") audio.resume().catch(() => {});
    if (clickBuffer === null && clickSamples !== null) {
      const buffer = audio.createBuffer(1, clickSamples.data.length, clickSamples.rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < clickSamples.data.length; ++i) channel[i] = clickSamples.data[i] / 32768;
      clickBuffer = buffer;
    }
  }

  // ---- reminders ----
  function readReminders() {
    try {
      const list = JSON.parse(localStorage.getItem(REMINDERS_KEY) || "[]");
      return Array.isArray(list) ? list : [];
    } catch (error) {
      return [];
    }
  }

  function writeReminders(list) {
    try {
      localStorage.setItem(REMINDERS_KEY, JSON.stringify(list));
    } catch (error) {
      console.warn(`reminders not kept: ${error.name}`);
    }
  }

  function notificationsAllowed() {
    return "Notification" in window && Notification.permission === "granted";
  }

  function showSystemNotification(item) {
    if (!notificationsAllowed()) return Promise.resolve(false);
    const options = { body: item.message, tag: `dravelle-${item.at}`, data: item.data };
    const viaWorker = "serviceWorker" in navigator && navigator.serviceWorker.controller
      ? navigator.serviceWorker.ready.then((r) => r.showNotification(item.title, options))
      : Promise.resolve().then(() => new Notification(item.title, options));
    return viaWorker.then(() => true, () => false);
  }

  const timers = new Map();
  // Hands a reminder to the system: a timed trigger where the browser has one, else a timer
  // that fires while the page is open.
  function arm(item) {
    if (item.trigger || item.shown || !notificationsAllowed()) return;
    if ("TimestampTrigger" in window && "serviceWorker" in navigator) {
      navigator.serviceWorker.ready.then((registration) => registration.showNotification(
        item.title, {
          body: item.message, tag: `dravelle-${item.at}`, data: item.data,
          showTrigger: new window.TimestampTrigger(item.at),
        })).then(() => {
        updateReminder(item.at, { trigger: true });
      }, () => armTimer(item));
      return;
    }
    armTimer(item);
  }

  function armTimer(item) {
    const wait = item.at - Date.now();
    if (timers.has(item.at) || wait > 2147483647) return;
    timers.set(item.at, setTimeout(() => {
      timers.delete(item.at);
      showSystemNotification(item).then((shown) => {
        if (shown) updateReminder(item.at, { shown: true });
      });
    }, Math.max(0, wait)));
  }

  function updateReminder(at, change) {
    writeReminders(readReminders().map((r) => (r.at === at ? Object.assign(r, change) : r)));
  }

  function askPermission() {
    if (!("Notification" in window) || Notification.permission !== "default") return;
    if (readReminders().length === 0) return;
    Notification.requestPermission().then((answer) => {
      if (answer === "granted") readReminders().forEach(arm);
    }, () => {});
  }

  function daysOf(ms) {
    const d = new Date(ms);
    return (Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(),
                     d.getSeconds(), d.getMilliseconds()) - Date.UTC(1899, 11, 30)) / 86400000;
  }

  // At the first frame: reminders of earlier visits come to the app's banner, the due ones at
  // once; due ones that the system did not show are shown now.
  function resumeReminders() {
    const now = Date.now();
    const keep = [];
    for (const item of readReminders()) {
      Module.ccall("dravelle_stored_reminder", null, ["number", "string", "string"],
                   [daysOf(item.at), item.title, item.message]);
      if (item.at <= now) {
        if (!item.trigger && !item.shown) showSystemNotification(item);
      } else {
        keep.push(item);
        arm(item);
      }
    }
    writeReminders(keep);
  }

  // ---- wake lock ----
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

  // ---- dialogs ----
  let openPrompt = null;
  function answerPrompt(confirmed) {
    if (openPrompt === null) return;
    const id = openPrompt;
    const digits = promptNumber.value.replace(/[^0-9]/g, "");
    if (confirmed && digits === "") return;
    openPrompt = null;
    promptLayer.hidden = true;
    promptNumber.blur();
    Module.ccall("dravelle_prompt_answer", null, ["number", "number", "string"],
                 [id, confirmed ? 1 : 0, confirmed ? digits : ""]);
  }
  promptNumber.addEventListener("input", () => {
    const digits = promptNumber.value.replace(/[^0-9]/g, "").slice(0, 10);
    if (digits !== promptNumber.value) promptNumber.value = digits;
    promptOk.disabled = digits === "";
  });
  promptForm.addEventListener("submit", (event) => {
    event.preventDefault();
    answerPrompt(true);
  });
  promptCancel.addEventListener("click", () => answerPrompt(false));

  const messages = [];
  function showMessage() {
    if (messageDialog.open || messages.length === 0) return;
    messageText.textContent = messages.shift();
    messageDialog.show();
  }
  messageOk.addEventListener("click", () => {
    messageDialog.close();
    showMessage();
  });

  // ---- one running copy ----
  // Each page keeps its own copy of the save file, so of two pages running the app the later
  // write would drop the other's days: the app runs in one page at a time, and another asks to
  // take over. A page that loses the app reloads into the waiting state.
  const APP_LOCK = "dravelle-app";
  const elsewhere = document.getElementById("elsewhere");
  const SHOW_ELSEWHERE_MS = 1000;  // a reload's own page may hold the lock a moment longer

  function runHere() {
    if (!navigator.locks || typeof navigator.locks.request !== "function") return Promise.resolve();
    return new Promise((resolve) => {
      let running = false;
      const hold = (lock) => {
        if (lock === null || running) return undefined;
        running = true;
        elsewhere.hidden = true;
        resolve();
        return new Promise(() => {});  // held for the page's life
      };
      const lost = (error) => {
        if (running && error && error.name === "AbortError") location.reload();
      };
      const ask = (options) => navigator.locks.request(APP_LOCK, options, hold).catch(lost);
      document.getElementById("use-here").addEventListener("click", () => ask({ steal: true }));
      navigator.locks.request(APP_LOCK, { ifAvailable: true }, (lock) => {
        if (lock !== null) return hold(lock);
        setTimeout(() => {
          if (running) return;
          elsewhere.hidden = false;
          context.fillStyle = "#263238";  // the page's colour, not an empty canvas's black
          context.fillRect(0, 0, canvas.width, canvas.height);
        }, SHOW_ELSEWHERE_MS);
        ask({});
        return undefined;
      }).catch(lost);
    });
  }

  // ---- taps ----
  function onPointerDown(event) {
    event.preventDefault();
    wakeAudio();
    askPermission();
    if (!event.isPrimary || (event.pointerType === "mouse" && event.button !== 0)) return;
    const rect = canvas.getBoundingClientRect();
    const x = (event.clientX - rect.left) * LAYOUT_WIDTH / rect.width;
    const y = (event.clientY - rect.top) * LAYOUT_HEIGHT / rect.height;
    if (typeof Module._dravelle_tap === "function") Module._dravelle_tap(x, y);
  }
  canvas.addEventListener("pointerdown", onPointerDown, { passive: false });
  // A touch must not also become a click, a scroll, a zoom or a long-press menu.
  for (const type of ["touchstart", "touchmove", "touchend", "dblclick", "contextmenu", "gesturestart"]) {
    canvas.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }
  document.addEventListener("keydown", wakeAudio);
  window.addEventListener("resize", layout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);

  function deepFreeze(value) {
    if (value !== null && typeof value === "object") {
      Object.values(value).forEach(deepFreeze);
      Object.freeze(value);
    }
    return value;
  }

  const drawTimes = [];
  let firstFrameAt = null;
  let readyAtFirstFrame = null;
  const marks = {};  // when the fonts, the pictures and the app's main were ready

  window.DravellePage = {
    // clock and system
    localDays: () => daysOf(Date.now()),
    isIos: () => /iPhone|iPad|iPod/.test(navigator.userAgent) ||
      (/Macintosh/.test(navigator.userAgent) && navigator.maxTouchPoints > 1),
    // drawing
    label(sprite, text, size, chosen, other, dx, dy) {
      labels.set(sprite, { text, size, chosen, other, dx, dy });
      stampedAt = 0;
    },
    takeResized() {
      const was = resized;
      resized = false;
      return was;
    },
    begin() {
      if (stampedAt !== pixelsPerUnit) forgetStamps();
      context.setTransform(pixelsPerUnit, 0, 0, canvas.height / LAYOUT_HEIGHT, 0, 0);
      context.fillStyle = ROOM_COLOUR;
      context.fillRect(0, 0, LAYOUT_WIDTH, CONTENT_BOTTOM);
      context.fillStyle = STRIP_COLOUR;
      context.fillRect(0, CONTENT_BOTTOM, LAYOUT_WIDTH, LAYOUT_HEIGHT - CONTENT_BOTTOM);
      context.textBaseline = "alphabetic";
      context.textAlign = "left";
    },
    text(line, font, x, y, white) {
      context.font = FONTS[font].css;
      context.fillStyle = white ? "#FFFFFF" : "#000000";
      context.fillText(line, x, y + ascents[font]);
    },
    sprite(name, frame, x, y) {
      const frames = framesOf(name);
      if (frames.length === 0) return;
      const entry = frames[((frame % frames.length) + frames.length) % frames.length];
      if (entry.surface === null) stamp(name, entry);
      const { w, h } = entry.picture;
      context.drawImage(entry.surface, x - w / 2, y - h / 2, w, h);
    },
    textWidth(font, line) {
      context.font = FONTS[font].css;
      return context.measureText(line).width;
    },
    lineHeight: (font) => lineHeights[font],
    drawn(ms) {
      drawTimes.push(ms);
      if (drawTimes.length > 2000) drawTimes.shift();
    },
    started() {
      firstFrameAt = performance.now();
      readyAtFirstFrame = {
        fonts: document.fonts.check(`19px ${FAMILY}`) && document.fonts.check(`bold 19px ${FAMILY}`),
        pictures: Array.from(pictures.values()).reduce(
          (n, frames) => n + frames.filter((picture) => picture && picture.image.complete).length, 0),
      };
      document.body.dataset.started = "1";
      resumeReminders();
    },
    // sound
    clickSamples(data, rate) {
      marks.main = performance.now();
      clickSamples = { data, rate };
    },
    playClick() {
      if (audio === null || clickBuffer === null || audio.state !== "running") return;
      const source = audio.createBufferSource();
      source.buffer = clickBuffer;
      source.connect(audio.destination);
      source.start();
    },
    // links, screen, dialogs, reminders, sharing
    openLink(url) {
      window.open(url, "_blank", "noopener");
    },
    keepAwake() {
      wantAwake = true;
      takeWakeLock();
    },
    prompt(id, text, number) {
      openPrompt = id;
      promptText.textContent = text;
      promptNumber.value = String(number);
      promptOk.disabled = false;
      promptLayer.hidden = false;
      promptNumber.focus({ preventScroll: true });
      promptNumber.select();
    },
    message(text) {
      messages.push(text);
      showMessage();
    },
    remind(at, title, message, data) {
      const item = { at, title, message, data, trigger: false, shown: false };
      writeReminders(readReminders().filter((r) => r.at !== at).concat([item]));
      arm(item);
    },
    log(text) {
      console.info(`dravelle: ${text}`);
    },
    share(id, text, url) {
      const done = (shared, reason) => Module.ccall(
        "dravelle_share_done", null, ["number", "number", "string"], [id, shared ? 1 : 0, reason]);
      if (typeof navigator.share !== "function") {
        done(false, "no share sheet in this browser");
        return;
      }
      let sharing;
      try {
        sharing = navigator.share({ text, url });
      } catch (error) {
        done(false, `refused (${error.name})`);
        return;
      }
      Promise.resolve(sharing).then(() => done(true, ""), (error) => done(
        false, error && error.name === "AbortError" ? "cancelled" : `refused (${error && error.name})`));
    },
    // the save file's storage: one character a byte
    storePut(key, bytes) {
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
    },
    storeRemove(key) {
      try {
        localStorage.removeItem(key);
        return true;
      } catch (error) {
        return false;
      }
    },
    storeNames(prefix) {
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
    },
    storeGet(key) {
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
    },
    // for the benchmark
    figures: () => ({ firstFrameAt, readyAtFirstFrame, marks, drawTimes: drawTimes.slice() }),
  };

  // The test contract: the driver's state object, frozen.
  Object.defineProperty(window, "dravelle", {
    value: Object.freeze({
      state() {
        if (typeof Module._dravelle_state !== "function" || !document.body.dataset.started) return null;
        return deepFreeze(JSON.parse(Module.UTF8ToString(Module._dravelle_state())));
      },
    }),
    writable: false,
    configurable: false,
  });

  // Fonts and pictures load while the app's script and wasm arrive; main waits for both.
  const assets = Promise.all([loadAssets(), runHere()]);
  window.Module = {
    preRun: [() => {
      addRunDependency("page-assets");
      assets.then(() => removeRunDependency("page-assets"), (error) => {
        console.error(`the page could not load its files: ${error}`);
      });
    }],
    instantiateWasm(imports, receive) {
      compiledApp.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
        .catch((error) => console.error(`the app could not start: ${error}`));
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  if ("serviceWorker" in navigator) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch((error) => {
        console.warn(`no offline copy: ${error}`);
      });
    });
  }
})();
