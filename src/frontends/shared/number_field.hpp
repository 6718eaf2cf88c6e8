// What a number prompt's field may answer: the one set of rules for the desktop's prompt and the
// page's, so that no front end makes a number up out of what was typed or pasted.
#pragma once

#include <string_view>

namespace dravelle::frontend {

/// What a field's text reads as.
enum class FieldReading { Number, Empty, NotDigits, TooLong };

/// A field's text read by the rules, and its number when it has one.
struct FieldVerdict {
  FieldReading reading = FieldReading::Empty;
  int number = 0;  ///< for FieldReading::Number; one too large for an int reads as the largest
};

/// The most digits a field answers with.
inline constexpr std::size_t kFieldMaxDigits = 10;

/// Reads a field: one to ten ASCII digits, nothing before, between or after them, is a number
/// ("007" is 7); anything else ("3.7", "-5", "1e3", "12 34", other scripts' digits) is not.
[[nodiscard]] FieldVerdict read_field(std::string_view text);

/// The short word a prompt shows under a field that it will not answer with; empty for a number
/// and for an empty field, where the greyed OK says enough.
[[nodiscard]] std::string_view refusal(FieldReading reading);

}  // namespace dravelle::frontend
