// The page's calls into the app's wasm, which the build writes as the page's script/wasm.js
// from src/frontends/web/page_contract.json (page_contract.mjs).
export const wasm: Readonly<Record<string, (...args: any[]) => any>>;
