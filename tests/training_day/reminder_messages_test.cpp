// The reminder's sixteen sentences keep one form, and the day completion picks among all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/reminder_messages.hpp"
#include "tests/training_day/day_steps.hpp"

namespace dravelle::test {
namespace {

constexpr std::string_view kRightQuote = "\xE2\x80\x99";  // U+2019

// The number of code points of well-formed UTF-8 (shortest forms, no surrogates), or nothing.
std::optional<std::size_t> utf8_length(std::string_view text) {
  std::size_t count = 0;
  // The loop header counts one character per pass, while the body moves i by the 1 to 4 bytes that
  // character takes. Empty text gives 0.
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // Two-byte leads start at C2 because C0 and C1 could only spell values below 0x80, which
      // have a one-byte form.
      extra = 1;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      point = lead & 0x07;
    } else {
      // Stray continuation bytes, C0, C1 and everything from F5 up end here.
      return std::nullopt;
    }
    // i + extra is the character's last byte. For E2 80 that is index 2 in a text of size 2, so
    // the loop below would read past the end.
    if (i + extra >= text.size()) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 80 99 goes from 0x2 to 0x80 to 0x2019.
      point = (point << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule out overlong three- and four-byte forms, surrogates or
    // values above 0x10FFFF, so the finished value is checked.
    if ((extra == 2 && point < 0x800) || (extra == 3 && (point < 0x10000 || point > 0x10FFFF)) ||
        (point >= 0xD800 && point <= 0xDFFF)) {
      return std::nullopt;
    }
    i += extra + 1;
  }
  return count;
}

TEST(ReminderMessages, SixteenOneLineSentencesOfTheGivenForm) {
  const auto messages = reminder_messages();
  ASSERT_EQ(messages.size(), 16u);
  int full_stops = 0;
  int exclamations = 0;
  int with_quote = 0;
  std::set<std::string_view> distinct;
  for (const std::string_view message : messages) {
    SCOPED_TRACE(std::string(message));
    distinct.insert(message);
    const auto length = utf8_length(message);
    ASSERT_TRUE(length.has_value()) << "not UTF-8";
    EXPECT_GE(*length, 17u);
    EXPECT_LE(*length, 52u);
    EXPECT_EQ(message.find_first_of("\r\n\t"), std::string_view::npos);
    EXPECT_NE(message.front(), ' ');
    // The two endings exclude each other, so 15 and 1 together account for all sixteen sentences.
    full_stops += message.ends_with('.') ? 1 : 0;
    exclamations += message.ends_with('!') ? 1 : 0;
    with_quote += message.find(kRightQuote) != std::string_view::npos ? 1 : 0;
  }
  EXPECT_EQ(distinct.size(), 16u);
  EXPECT_EQ(full_stops, 15);
  EXPECT_EQ(exclamations, 1);
  EXPECT_EQ(with_quote, 3);
}

TEST(ReminderMessages, LengthCountsCharactersNotBytes) {
  // The checker above must count a typographic apostrophe as one character and refuse bad bytes.
  EXPECT_EQ(utf8_length("Don\xE2\x80\x99t"), 5u);
  EXPECT_EQ(utf8_length("\xE2\x80"), std::nullopt);
  EXPECT_EQ(utf8_length("\xC0\xAF"), std::nullopt);
  // These bytes decode to 0xD800, the first surrogate.
  EXPECT_EQ(utf8_length("\xED\xA0\x80"), std::nullopt);
}

TEST(ReminderMessages, EachCompletionPicksOneOfThem) {
  const auto messages = reminder_messages();
  std::set<std::string> seen;
  // Only the seed differs between runs, so a different sentence comes from the random choice and
  // not from the saved day.
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Harness h(save_at(111), SystemKind::Other, seed);
    ASSERT_NO_FATAL_FAILURE(train_to_rating(h));
    const auto notes = events_with(h.events(), "notification");
    // Exactly one notification per completed day; this also makes notes[0] below valid.
    ASSERT_EQ(notes.size(), 1u);
    const std::string message = notes[0]["notification"]["message"];
    EXPECT_NE(std::find(messages.begin(), messages.end(), message), messages.end()) << message;
    seen.insert(message);
  }
  // Twelve runs cannot show all sixteen sentences, so two different ones are enough.
  EXPECT_GT(seen.size(), 1u) << "the choice is not fixed";
}

}  // namespace
}  // namespace dravelle::test
