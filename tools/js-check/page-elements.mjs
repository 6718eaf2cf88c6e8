// Writes the types of the page's elements by id, from the page's index.html, so that
// document.getElementById("prompt") is the dialog it is: node page-elements.mjs INDEX_HTML OUT.
import { readFileSync, writeFileSync } from "node:fs";

const [index, out] = process.argv.slice(2);
const html = readFileSync(index, "utf8");
const elements = [...html.matchAll(/<([a-z][a-z0-9]*)\b[^>]*?\sid="([^"]+)"/g)]
  .map(([, tag, id]) => `  ${JSON.stringify(id)}: HTMLElementTagNameMap[${JSON.stringify(tag)}];`);
writeFileSync(out, `// Written by tools/js-check/page-elements.mjs from ${index}: do not edit.
interface PageElements {
${elements.join("\n")}
}
interface Document {
  getElementById<Id extends keyof PageElements>(id: Id): PageElements[Id];
}
`);
