// The names the page's script finds around it: what dravelle.js defines (Module, its run
// dependencies), what the page's head and boot.js put on window, and the browsers' own names that
// the DOM types lack.
// Module is first the page's options for dravelle.js, which then adds its runtime to it.
interface DravelleModule {
  ccall?(name: string, returns: string | null, args: string[], values: unknown[]): any;
  UTF8ToString?(pointer: number, length?: number): string;
  HEAPU8?: Uint8Array;
  HEAP32?: Int32Array;
  _malloc?(size: number): number;
  _free?(pointer: number): void;
  [exported: `_dravelle_${string}`]: (...args: number[]) => number;
  preRun?: Array<() => void>;
  instantiateWasm?(imports: WebAssembly.Imports,
                   receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void): object;
  print?(text: string): void;
  printErr?(text: string): void;
}

declare var Module: DravelleModule;
declare function addRunDependency(id: string): void;
declare function removeRunDependency(id: string): void;

interface Window {
  /// What the page's head began before the modules ran (the wasm's compile).
  DravelleEarly?: Record<string, any>;
  /// The page's side of the app: the painter, the host and the rest (boot.js).
  DravellePage: Record<string, any>;
  /// The pictures' names and sizes, written by the build into the page.
  DRAVELLE_SPRITES: Record<string, any>;
  webkitAudioContext?: typeof AudioContext;
  /// Chromium's notification triggers, where it has them.
  TimestampTrigger?: new (at: number) => unknown;
}

interface Navigator {
  /// Safari's: the page was opened from the home screen.
  standalone?: boolean;
}

interface NotificationOptions {
  showTrigger?: unknown;
}

interface Element {
  /// The mirror's item that a mirror element stands for (mirror.js).
  _item?: { text: string } & Record<string, unknown>;
}
