// The look that the build writes as the page's script/look.js, from page_look.cpp.
export const LOOK: Readonly<{
  layout: Readonly<{ width: number; height: number; contentBottom: number }>;
  colours: Readonly<Record<string, string>>;
  dark: Readonly<Record<string, string>>;
  pressedShade: number;
  family: string;
  fonts: ReadonlyArray<Readonly<{ file: string; bold: boolean; size: number }>>;
}>;
