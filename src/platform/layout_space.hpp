// The layout space every screen draws and is tapped in, on every front end.
#pragma once

namespace dravelle {

/// The layout space: 640 units wide, 1000 high; screen content lies between y = 100 and 900,
/// the advert banner's strip below it.
inline constexpr int kLayoutWidth = 640;
inline constexpr int kLayoutHeight = 1000;
inline constexpr int kContentBottom = 900;

}  // namespace dravelle
