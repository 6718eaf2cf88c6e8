// Sessions with the app over any page that can tap at a point of the viewport (the driver layer's
// pages, or a bare browser's mouse), and what the page's storage holds, in both of its copies.
import { Session } from "./lib.mjs";

export const SAVE_KEY = "dravelle/savedata.ini";

/// The lib's session, its taps made by `touch(x, y)` at CSS pixels of the viewport.
export class LayoutSession extends Session {
  constructor(page, touch = (x, y) => page.tap(x, y)) {
    super(page);
    this.touch = touch;
  }

  async touchLayout(x, y) {
    const box = await this.page.locator("#app").boundingBox();
    await this.touch(box.x + (x * box.width) / 640, box.y + (y * box.height) / 1000);
  }

  async tap(x, y) {
    await this.touchLayout(x, y);
    this.script.push("frames 20", `tap ${x} ${y}`, "frames 1");
  }

  /// Each launch shows the house interstitial; its close button takes it away.
  async closeAdvert() {
    await this.until(() => this.events.some((e) => e.ads === "show"));
    this.events = this.events.filter((e) => e.ads !== "show");
    await this.touchLayout(588, 56);
  }
}

/// Opens the app, waits for its first frame and closes the advert.
export async function startApp(page, url, touch) {
  if (url) await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 20000 });
  const session = new LayoutSession(page, touch);
  await session.closeAdvert();
  return session;
}

/// The page's stored files in both copies: { local: {key: text}, durable: {key: text} | null,
/// generations: [local, durable] }, IndexedDB's bytes as one character a byte.
export function storedCopies(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const local = {};
    for (const key of Object.keys(localStorage)) {
      if (key.startsWith("dravelle/")) local[key] = localStorage.getItem(key);
    }
    const localGeneration = localStorage.getItem("dravelle-generation");
    const request = indexedDB.open("dravelle");
    request.onerror = () => resolve({ local, durable: null, generations: [localGeneration, null] });
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains("files")) {
        db.close();
        resolve({ local, durable: null, generations: [localGeneration, null] });
        return;
      }
      const tx = db.transaction(["files", "meta"], "readonly");
      const durable = {};
      let generation = null;
      tx.objectStore("meta").get("generation").onsuccess = (e) => { generation = /** @type {IDBRequest} */ (e.target).result; };
      tx.objectStore("files").openCursor().onsuccess = (e) => {
        const cursor = /** @type {IDBRequest<IDBCursorWithValue>} */ (e.target).result;
        if (!cursor) return;
        durable[cursor.key] = Array.from(new Uint8Array(cursor.value), (b) => String.fromCharCode(b)).join("");
        cursor.continue();
      };
      tx.oncomplete = () => {
        db.close();
        resolve({ local, durable, generations: [localGeneration, generation] });
      };
    };
  }));
}
