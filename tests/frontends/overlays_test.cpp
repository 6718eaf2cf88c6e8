/*
 * Drives the dialogs and notifications of the overlay layer through their public calls. A dialog
 * test opens a prompt or message box, feeds it keys, text or taps, and reads the outcome from the
 * open prompt, the answers or the draw list. Prompts are answered in the order they were opened,
 * and take_answers() hands over finished answers once, so a test calls it after the last input it
 * wants counted. The return value of key() and tap() tells whether the overlay took the input or
 * left it to the app. The last test runs the same prompt inside the whole app and judges it by the
 * save file.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "frontends/shared/overlays.hpp"
#include "tests/support/looped_app.hpp"

namespace dravelle::frontend {
namespace {

// Keeps the lines in memory in the order they come, so a test can count them and search their
// text. Each is copied into a std::string, since a string_view does not keep its characters alive
// after the call.
class RecordingLog final : public Log {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// Keypad and button centres in layout units, as a user sees them on the prompt.
constexpr Tap kKey1{200, 462};
// Keypad rows lie 70 units apart: 1 at 462, 5 one row down at 532, 0 three rows down at 672.
// Delete shares the row of 0 and the column of 1.
constexpr Tap kKey5{320, 532};
constexpr Tap kKey0{320, 672};
constexpr Tap kDelete{200, 672};
// OK and Cancel share one row, each 110 units from x = 320, so a tap at (320, 750) falls midway
// between them.
constexpr Tap kOk{430, 750};
constexpr Tap kCancel{210, 750};

PromptInput digit(int d) {
  return PromptInput{PromptKey::Digit, d};
}

// How the default 10 is treated depends on the first input: a digit or a text starts the field
// afresh, while a backspace keeps the rest for editing. So 2, 5 gives 25, but Backspace, 5 gives 1
// and then 15.
TEST(NumberPrompt, TheDefaultStandsUntilTheFirstDigitReplacesIt) {
  struct Row {
    const char* name;
    std::vector<PromptInput> keys;
    std::string field;
  } const rows[] = {
      {"untouched", {}, "10"},
      {"a digit replaces the default", {digit(2), digit(5)}, "25"},
      {"backspace edits the default", {{PromptKey::Backspace}, digit(5)}, "15"},
      {"backspace to empty", {{PromptKey::Backspace}, {PromptKey::Backspace}}, ""},
      {"a leading zero gives way", {digit(0), digit(7)}, "7"},
      {"the field shows an eleventh digit, to refuse it",
       {digit(1), digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), digit(8), digit(9),
        digit(0), digit(1)},
       "12345678901"},
      {"pasted text replaces the default as it stands", {{PromptKey::Text, 0, "3.7"}}, "3.7"},
      {"backspace takes a whole character",
       {{PromptKey::Text, 0, "1\xd9\xa3"}, {PromptKey::Backspace}},
       "1"},
      {"the field stops at sixteen characters",
       {{PromptKey::Text, 0, "12345678901234567890"}},
       "1234567890123456"},
  };
  // Each row gets a fresh prompt, because the special treatment of the default is spent after the
  // first input. key() must return true even for the text that is cut at sixteen characters: an
  // open prompt takes the input whatever it does with it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeMetrics metrics;
    OverlayDialogs dialogs(metrics);
    dialogs.prompt_number("How many?", 10);
    for (const PromptInput& key : row.keys) EXPECT_TRUE(dialogs.key(key));
    ASSERT_NE(dialogs.prompt(), nullptr);
    EXPECT_EQ(dialogs.prompt()->field(), row.field);
  }
}

// Ten digits are accepted at OK, yet ten digits can exceed an int, so the conversion has to clamp.
// 2147483647 is the last exact value; 2147483648 and 9999999999 both come back as 2147483647.
TEST(NumberPrompt, ANumberTooLargeForAnIntSaturates) {
  struct Row {
    const char* digits;
    int number;
  } const rows[] = {
      {"2147483646", 2147483646},
      {"2147483647", std::numeric_limits<int>::max()},
      {"2147483648", std::numeric_limits<int>::max()},
      {"9999999999", std::numeric_limits<int>::max()},
      {"0", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.digits);
    FakeMetrics metrics;
    OverlayDialogs dialogs(metrics);
    const int id = dialogs.prompt_number("How many?", 10);
    // The first digit replaces the default 10, so nothing has to be deleted before typing.
    for (const char* c = row.digits; *c != 0; ++c) dialogs.key(digit(*c - '0'));
    dialogs.key({PromptKey::Confirm});
    const auto answers = dialogs.take_answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, id);
    EXPECT_TRUE(answers[0].confirmed);
    EXPECT_EQ(answers[0].number, row.number);
  }
}

// What typing or pasting into the field gives at OK: a number only for a whole number of ASCII
// digits; anything else is refused with a word under the field and OK waits. The page's prompt
// reads its field by the same rules (tests/web).
TEST(NumberPrompt, OnlyAWholeNumberOfDigitsIsAnswered) {
  struct Row {
    const char* name;
    const char* typed;
    std::optional<int> answer;  // none: refused, the prompt stays open
    const char* word;
  } const rows[] = {
      {"digits", "15", 15, ""},
      {"leading zeros", "007", 7, ""},
      {"a decimal point", "3.7", std::nullopt, "Digits 0-9 only"},
      {"a minus sign", "-5", std::nullopt, "Digits 0-9 only"},
      {"an exponent", "1e3", std::nullopt, "Digits 0-9 only"},
      {"a space between digits", "12 34", std::nullopt, "Digits 0-9 only"},
      {"an Arabic-Indic digit", "\xd9\xa3", std::nullopt, "Digits 0-9 only"},
      {"eleven digits", "12345678901", std::nullopt, "At most 10 digits"},
      {"ten digits past the largest int", "9999999999", std::numeric_limits<int>::max(), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same text must be judged alike whether it comes as one input or as many. In both cases
    // the first input replaces the default 10.
    for (const bool pasted : {false, true}) {
      SCOPED_TRACE(pasted ? "pasted" : "typed one character at a time");
      FakeMetrics metrics;
      OverlayDialogs dialogs(metrics);
      const int id = dialogs.prompt_number("How many?", 10);
      if (pasted) {
        dialogs.key({PromptKey::Text, 0, row.typed});
      } else {
        // This sends one byte at a time, so the two UTF-8 bytes of the Arabic-Indic digit come as
        // two inputs, and the field must still end up holding both.
        for (const char* c = row.typed; *c != 0; ++c) dialogs.key({PromptKey::Text, 0, {*c}});
      }
      // Refused text stays in the field unchanged, and the refusal is already set here, before
      // anything tries to confirm.
      EXPECT_EQ(dialogs.prompt()->field(), row.typed);
      EXPECT_EQ(dialogs.prompt()->refusal(), row.word);
      DrawList draw;
      dialogs.draw(draw);
      bool word_drawn = false;
      for (const DrawCommand& command : draw.commands()) {
        if (const auto* t = std::get_if<TextCommand>(&command)) word_drawn |= t->text == row.word;
      }
      // For an accepted row the word is empty, so this also checks that no text command with an
      // empty string is drawn.
      EXPECT_EQ(word_drawn, !row.answer.has_value());
      // Enter on the keyboard, then OK on the screen, which a refused field leaves open.
      dialogs.key({PromptKey::Confirm});
      // For an accepted row Confirm has already closed the prompt, and a tap with nothing open
      // would return false.
      if (!row.answer) {
        EXPECT_TRUE(dialogs.tap(kOk));
      }
      const auto answers = dialogs.take_answers();
      if (row.answer) {
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_TRUE(answers[0].confirmed);
        EXPECT_EQ(answers[0].number, *row.answer);
      } else {
        EXPECT_TRUE(answers.empty());
        EXPECT_NE(dialogs.prompt(), nullptr) << "OK waits";
      }
    }
  }
}

TEST(NumberPrompt, AnEmptyFieldCannotBeConfirmedByKeyOrTap) {
  FakeMetrics metrics;
  OverlayDialogs dialogs(metrics);
  dialogs.prompt_number("How many?", 10);
  // The key turns 10 into 1 and the keypad's Delete turns 1 into nothing, so both ways of deleting
  // are used.
  dialogs.key({PromptKey::Backspace});
  dialogs.tap(kDelete);
  ASSERT_EQ(dialogs.prompt()->field(), "");
  dialogs.key({PromptKey::Confirm});
  EXPECT_TRUE(dialogs.tap(kOk));
  EXPECT_TRUE(dialogs.take_answers().empty());
  ASSERT_NE(dialogs.prompt(), nullptr);  // still open

  DrawList draw;
  dialogs.draw(draw);
  bool dimmed_ok = false;
  for (const DrawCommand& command : draw.commands()) {
    if (const auto* s = std::get_if<SpriteCommand>(&command)) dimmed_ok |= s->sprite == "ui_ok_off";
  }
  EXPECT_TRUE(dimmed_ok);
}

TEST(NumberPrompt, KeypadTapsTypeAndTheButtonsAnswer) {
  FakeMetrics metrics;
  OverlayDialogs dialogs(metrics);
  const int first = dialogs.prompt_number("How many?", 10);
  // Opened while the first prompt is still up, this one waits its turn, and the taps below go to
  // the first.
  const int second = dialogs.prompt_number("And now?", 3);
  // 1 replaces the default 10, 5 gives 15, 0 gives 150, Delete goes back to 15 and the last 0
  // gives 150 again.
  for (Tap tap : {kKey1, kKey5, kKey0, kDelete, kKey0}) EXPECT_TRUE(dialogs.tap(tap));
  EXPECT_EQ(dialogs.prompt()->field(), "150");
  EXPECT_TRUE(dialogs.take_answers().empty());  // nothing until OK
  EXPECT_TRUE(dialogs.tap(Tap{600, 950}));      // beside the panel: taken, nothing happens
  dialogs.tap(kOk);
  // The second prompt comes up once the first is answered; Cancel answers it unconfirmed.
  ASSERT_NE(dialogs.prompt(), nullptr);
  EXPECT_EQ(dialogs.prompt()->id(), second);
  dialogs.tap(kCancel);
  EXPECT_EQ(dialogs.prompt(), nullptr);
  // Answers collect across prompts until they are taken, in the order given. The second call below
  // must therefore find none.
  const auto answers = dialogs.take_answers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].id, first);
  EXPECT_TRUE(answers[0].confirmed);
  EXPECT_EQ(answers[0].number, 150);
  EXPECT_EQ(answers[1].id, second);
  EXPECT_FALSE(answers[1].confirmed);
  EXPECT_TRUE(dialogs.take_answers().empty());
  EXPECT_FALSE(dialogs.tap(kOk));  // with nothing open the tap belongs to the app
}

// A cancelled prompt still yields an answer under its own id, with confirmed false, so the asker
// can tell a refusal from a prompt that is still open.
TEST(NumberPrompt, EscapeCancelsAndKeysGoNowhereWithoutAPrompt) {
  FakeMetrics metrics;
  OverlayDialogs dialogs(metrics);
  EXPECT_FALSE(dialogs.key(digit(3)));
  const int id = dialogs.prompt_number("How many?", 10);
  dialogs.key({PromptKey::Cancel});
  const auto answers = dialogs.take_answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].id, id);
  EXPECT_FALSE(answers[0].confirmed);
}

// The same tap is sent twice: the first closes the box and is used up by it, the second finds
// nothing open and is left to the app.
TEST(MessageBox, StaysUntilTappedAndTakesThatTap) {
  FakeMetrics metrics;
  OverlayDialogs dialogs(metrics);
  dialogs.message_box("Your Record Have Been Posted To Facebook!");
  ASSERT_NE(dialogs.message(), nullptr);
  EXPECT_TRUE(dialogs.tap(Tap{320, 850}));
  EXPECT_EQ(dialogs.message(), nullptr);
  EXPECT_FALSE(dialogs.tap(Tap{320, 850}));
}

TEST(Notifications, ShownAndLoggedWhenDueThenGone) {
  RecordingLog log;
  InAppNotifications notes;
  const DateTime now{46000.5};
  notes.schedule(now.plus_days(2), "Time to Workout!", "Effort now is pride later.", "data");
  notes.frame(now, log);
  EXPECT_FALSE(notes.showing());
  EXPECT_TRUE(log.lines.empty());
  // The time passed here equals the scheduled time exactly, so a notification counts as due at
  // that moment and not just after it.
  notes.frame(now.plus_days(2), log);
  EXPECT_TRUE(notes.showing());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Time to Workout!"), std::string::npos);
  EXPECT_EQ(notes.pending(), 0u);
  // With the frame above this makes 150 frames, five seconds at 30 a second. The time passed in
  // stands still throughout, so the display must run out by frames and not by the clock.
  for (int i = 1; i < 150; ++i) notes.frame(now.plus_days(2), log);  // five seconds
  EXPECT_FALSE(notes.showing());
  EXPECT_EQ(log.lines.size(), 1u);  // logged once
}

// The overlay prompt behind the real training overview: the first training asks the fitness
// test, the typed answer places the user.
TEST(OverlayDialogsInTheApp, TheFitnessAnswerTypedOnTheKeypadReachesTheSaveFile) {
  LoopedApp a;
  // Gives the start screen's input delay time to run out before the first tap.
  a.run(16);
  a.tap(Tap{320, 500});  // Training
  a.run(1);
  ASSERT_NE(a.overlays.dialogs().prompt(), nullptr);
  // While the prompt is up, a tap on Start Today's place goes to the keypad's area, not the app.
  a.tap(Tap{320, 750});
  EXPECT_EQ(a.app.runtime().room(), Room::Training);
  for (Tap t : {kKey1, kKey5}) a.tap(t);  // 15 squats
  a.tap(kOk);
  a.run(1);
  const std::string save = test::read_file(a.dir.save_path());
  EXPECT_NE(save.find("Progress=112"), std::string::npos) << save;
}

}  // namespace
}  // namespace dravelle::frontend
