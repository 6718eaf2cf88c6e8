// Exact number text that reads the same in every locale and on every build: the desktop's
// standard library and the browser's (libc++ 13, which has no floating-point to_chars) alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravelle {

/// The shortest text that reads back as exactly `value`, in std::to_chars's plain form ("0.1",
/// "46000.291666666664", "1e+22", "-0"); "inf", "-inf" or "nan" when it is not finite.
[[nodiscard]] std::string format_double(double value);

/// The finite number that the whole of `text` spells as std::from_chars reads it (an optional
/// minus, digits with an optional point, an optional exponent), correctly rounded; nothing for
/// any other text and for numbers beyond a double's range.
[[nodiscard]] std::optional<double> parse_double(std::string_view text);

}  // namespace dravelle
