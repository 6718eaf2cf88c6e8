// The store's text form of bytes, without a browser: every file's bytes come back exactly from
// their text, and every text (one another program left too) from its bytes.
import assert from "node:assert/strict";
import { test } from "node:test";
import { bytesOfText, checksum, textOfBytes } from "../../../src/frontends/web/page/script/store.js";

const utf8 = (text) => new TextEncoder().encode(text);
const bytes = (...values) => Uint8Array.from(values);

test("bytes come back exactly from their text", () => {
  /** @type {Array<[string, Uint8Array]>} */
  const cases = [
    ["nothing", bytes()],
    ["plain text", utf8("[day]\nweek=1\n")],
    ["every byte value", Uint8Array.from({ length: 256 }, (_, i) => i)],
    ["UTF-8 with characters above U+00FF", utf8("Übung — 💪 €")],
    ["UTF-8 of Latin-1 characters only", utf8("é ü ÿ")],
    ["a lone surrogate as three bytes", bytes(0xED, 0xA0, 0x80, 0xE2, 0x82, 0xAC)],
    ["a pair written as two surrogates", bytes(0xE2, 0x82, 0xAC, 0xED, 0xA0, 0xBD, 0xED, 0xB2, 0xAA)],
    ["an overlong form", bytes(0xE2, 0x82, 0xAC, 0xE0, 0x80, 0xAF)],
    ["a sequence cut short", bytes(0xE2, 0x82, 0xAC, 0xE2, 0x82)],
    ["beyond U+10FFFF", bytes(0xE2, 0x82, 0xAC, 0xF4, 0x90, 0x80, 0x80)],
    ["a long file", Uint8Array.from({ length: 70000 }, (_, i) => (i * 31) & 255)],
  ];
  for (const [what, given] of cases) {
    const text = textOfBytes(given);
    assert.equal(typeof text, "string", what);
    assert.deepEqual(bytesOfText(text), given, what);
  }
});

test("bytes that are UTF-8 with a character above U+00FF are kept as those characters", () => {
  assert.equal(textOfBytes(utf8("Übung 💪")), "Übung 💪");
  // Without one, one character a byte: the text reads back as the same bytes all the same.
  assert.equal(textOfBytes(utf8("é")), "\u00C3\u00A9");
});

test("texts come back exactly from their bytes", () => {
  const texts = ["", "week=1", "\u0000\u00FF", "Ã©", "Übung 💪 €", "lone \uD800 high", "lone \uDC00 low €",
    "\uD83D\uDCAA", "€".repeat(9000)];
  for (const text of texts) assert.equal(textOfBytes(bytesOfText(text)), text, JSON.stringify(text.slice(0, 20)));
});

test("the checksum is CRC-32 in eight hexadecimal digits", () => {
  assert.equal(checksum(bytes()), "00000000");
  assert.equal(checksum(utf8("123456789")), "cbf43926");
});
