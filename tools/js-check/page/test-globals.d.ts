// What the browser tests find on the page's window: its contract (window.dravelle), its side of
// the app (DravellePage), and the hooks that the tests' own init scripts put there.
interface Window {
  dravelle: { state(): any } & Record<string, any>;
  DravellePage: Record<string, any>;
  [testHook: string]: any;
}
