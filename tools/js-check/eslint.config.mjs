// The checks of the page's script, the browser tests and the browser bench: eslint's recommended
// rules, and layout rules that hold the code as it is written. scripts/lint-js.sh runs it from
// the project's folder, to which the patterns here are relative.
import js from "@eslint/js";
import stylistic from "@stylistic/eslint-plugin";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    files: ["src/frontends/web/page/script/**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      // The page's script runs beside dravelle.js, whose Module and run dependencies it uses.
      globals: { ...globals.browser, Module: "readonly", addRunDependency: "readonly",
                 removeRunDependency: "readonly" },
    },
    // A function of the page's script reads in one screen: longer ones are split by what they do.
    rules: { "max-lines-per-function": ["error", { max: 60, skipBlankLines: true, skipComments: true }] },
  },
  {
    files: ["tests/web/**/*.mjs", "bench/web/**/*.mjs"],
    // Functions that the tests hand to the page run there, so they see the browser's names too.
    languageOptions: { ecmaVersion: 2024, sourceType: "module",
                       globals: { ...globals.node, ...globals.browser } },
  },
  {
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      // A caught error that is not looked at is a choice the comment beside it explains.
      "no-unused-vars": ["error", { caughtErrors: "none" }],
      "no-new-func": "error",
      eqeqeq: "error",
      "no-var": "error",
      "prefer-const": "error",
    },
  },
  {
    // The layout as the code has it: two-space blocks, double quotes, semicolons, lines of at
    // most 120 characters beside their texts, continuation lines aligned by hand (so no indent
    // rule), and two spaces before a comment at the end of a line.
    plugins: { "@stylistic": stylistic },
    rules: Object.fromEntries(Object.entries({
      "array-bracket-spacing": [],
      "arrow-parens": ["always"],
      "arrow-spacing": [],
      "block-spacing": [],
      "brace-style": ["1tbs", { allowSingleLine: true }],
      "comma-dangle": ["always-multiline"],
      "comma-spacing": [],
      "computed-property-spacing": [],
      "dot-location": ["property"],
      "eol-last": [],
      "function-call-spacing": [],
      "key-spacing": [],
      "keyword-spacing": [],
      "linebreak-style": [],
      "max-len": [{ code: 120, ignoreStrings: true, ignoreTemplateLiterals: true, ignoreUrls: true,
                    ignoreRegExpLiterals: true }],
      "new-parens": [],
      "no-extra-semi": [],
      "no-floating-decimal": [],
      "no-multi-spaces": [{ ignoreEOLComments: true }],
      "no-multiple-empty-lines": [{ max: 2 }],
      "no-tabs": [],
      "no-trailing-spaces": [],
      "no-whitespace-before-property": [],
      "object-curly-spacing": ["always"],
      "padded-blocks": ["never"],
      "quote-props": ["as-needed"],
      "quotes": ["double", { avoidEscape: true, allowTemplateLiterals: "always" }],
      "rest-spread-spacing": [],
      "semi": ["always"],
      "semi-spacing": [],
      "space-before-blocks": [],
      "space-before-function-paren": [{ anonymous: "always", named: "never", asyncArrow: "always" }],
      "space-in-parens": [],
      "space-infix-ops": [],
      "space-unary-ops": [],
      "spaced-comment": ["always", { markers: ["/"] }],
      "switch-colon-spacing": [],
      "template-curly-spacing": [],
      "wrap-iife": [],
      "yield-star-spacing": [],
    }).map(([rule, options]) => [`@stylistic/${rule}`, ["error", ...options]])),
  },
];
