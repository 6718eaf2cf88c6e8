// Writes what page_contract.json gives the build: node page_contract.mjs exports TABLE prints the
// link's -sEXPORTED_FUNCTIONS and -sEXPORTED_RUNTIME_METHODS; node page_contract.mjs calls TABLE
// OUT writes the page's script/wasm.js, the typed calls into the wasm that app.js makes; node
// page_contract.mjs header TABLE OUT writes their C declarations, which main.cpp's definitions
// must match.
import { readFileSync, writeFileSync } from "node:fs";

const [what, tablePath, out] = process.argv.slice(2);
const table = JSON.parse(readFileSync(tablePath, "utf8"));

// "void dravelle_tap(double x, double y)" as { returns, name, params: [{ type, name }] }.
function parse(signature) {
  const match = /^\s*(.+?)\s*\b(dravelle_\w+)\s*\(([^)]*)\)\s*$/.exec(signature);
  if (!match) throw new Error(`${tablePath}: not a C signature: ${signature}`);
  const params = match[3].trim() === "" ? [] : match[3].split(",").map((param) => {
    const named = /^\s*(.+?)\s*\b(\w+)\s*$/.exec(param);
    if (!named) throw new Error(`${tablePath}: a parameter without a name: ${signature}`);
    return { type: named[1].replace(/\s+\*/g, "*"), name: named[2] };
  });
  return { returns: match[1].replace(/\s+\*/g, "*"), name: match[2], params };
}

const KNOWN = new Set(["void", "int", "double", "int*", "const char*"]);
const calls = table.calls.map((entry) => {
  const c = parse(entry.c);
  for (const type of [c.returns, ...c.params.map((p) => p.type)]) {
    if (!KNOWN.has(type)) throw new Error(`${tablePath}: ${c.name}: no page type for ${type}`);
  }
  const bytes = new Set(entry.bytes || []);
  const params = c.params.map((p) => ({ ...p, text: p.type === "const char*" && !bytes.has(p.name) }));
  return { ...c, page: entry.page, params, text: entry.returns === "text" };
});

// A call with a text parameter goes through ccall, which copies the text into the wasm's
// memory; the others are called directly, a text result read from its pointer.
function wrapper(call) {
  const names = call.params.map((p) => p.name).join(", ");
  if (call.params.some((p) => p.text)) {
    const returns = call.returns === "void" ? "null" : call.text ? "\"string\"" : "\"number\"";
    const kinds = call.params.map((p) => (p.text ? "\"string\"" : "\"number\"")).join(", ");
    return `(${names}) => Module.ccall("${call.name}", ${returns}, [${kinds}], [${names}])`;
  }
  const direct = `Module._${call.name}(${names})`;
  return `(${names}) => ${call.text ? `Module.UTF8ToString(${direct})` : direct}`;
}

// The C declaration of `call`, as the table writes it.
const declaration = (call) =>
  `${call.returns} ${call.name}(${call.params.map((p) => `${p.type} ${p.name}`).join(", ")})`;

if (what === "exports") {
  const exported = [...table.alsoExported, ...calls.map((call) => call.name)].map((name) => `_${name}`);
  process.stdout.write(`-sEXPORTED_FUNCTIONS=${exported.join(",")};` +
    `-sEXPORTED_RUNTIME_METHODS=${table.runtime.join(",")}`);
} else if (what === "calls") {
  const lines = calls.map((call) => `  // ${declaration(call)}\n  ${call.page}: ${wrapper(call)},`);
  writeFileSync(out, "// Written by the build from src/frontends/web/page_contract.json: do not edit.\n" +
    "/* global Module */\n" +
    `export const wasm = Object.freeze({\n${lines.join("\n")}\n});\n`);
} else if (what === "header") {
  const lines = calls.map((call) => `${declaration(call)};`);
  writeFileSync(out, "// Written by the build from src/frontends/web/page_contract.json: do not edit.\n" +
    "#pragma once\n\nextern \"C\" {\n" + lines.join("\n") + "\n}\n");
} else {
  throw new Error("usage: node page_contract.mjs exports TABLE | calls TABLE OUT | header TABLE OUT");
}
