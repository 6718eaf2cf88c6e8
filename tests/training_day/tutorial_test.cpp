// The exercise tutorials: opened from a set screen, and back to a new set screen for that set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/training_day/day_steps.hpp"

namespace dravelle::test {
namespace {

std::optional<std::string> title(const Json& draw) {
  for (const auto& command : draw) {
    if (command.contains("text") && command["font"] == "font_title") return command["text"];
  }
  return std::nullopt;
}

// The lines of a text whose lines are separated by CR LF; a bare LF or CR stays in its line.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(Tutorial, EachVariantAndBackToTheSameSet) {
  struct Row {
    int set;
    const char* title;
    const char* picture;
    std::size_t lines;
    std::vector<const char*> mentions;
    const char* reps;  // of code 313: 23, 26, 22
  };
  const Row rows[] = {
      {1,
       "Squats",
       "spr_1_startingposition",
       5,
       {"shoulder-width", "toes", "back", "90 degrees"},
       "23"},
      {2,
       "Hip Extensions",
       "spr_2_startingposition",
       3,
       {"hands", "knees", "horizontal", "other leg"},
       "26"},
      {3,
       "Lunges",
       "spr_3_startingposition",
       5,
       {"shoulder-width", "forward", "90 degrees", "back to start"},
       "22"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    Harness h(save_at(313, 500));
    ASSERT_NO_FATAL_FAILURE(start_day(h));
    for (int n = 1; n < row.set; ++n) {
      done(h);
      ASSERT_NO_FATAL_FAILURE(skip_rest(h));
    }
    const std::string total_before = h.stored("save1", "Total").value_or("");
    const int dailytotal_before = h.globals().daily_total;

    h.tap_after_delay(kMidX, kTutorialY);
    ASSERT_EQ(h.screen(), "tutorial_control");
    const Json draw = h.draw();
    EXPECT_EQ(title(draw), row.title);
    EXPECT_TRUE(draws_sprite(draw, row.picture));
    EXPECT_TRUE(draws_sprite(draw, "spr_done"));
    const std::string paragraph = body(draw).value_or("");
    const auto lines = crlf_lines(paragraph);
    EXPECT_EQ(lines.size(), row.lines) << paragraph;
    for (const auto& line : lines) {
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line break: " << line;
    }
    for (const char* word : row.mentions) {
      EXPECT_NE(paragraph.find(word), std::string::npos) << word;
    }

    // Done acts only once the tutorial's own delay has passed, and only inside 800 < y < 900.
    h.tap(kMidX, kDoneY);
    EXPECT_EQ(h.screen(), "tutorial_control");
    h.tap_after_delay(kMidX, 800);
    EXPECT_EQ(h.screen(), "tutorial_control");
    h.tap(kMidX, 900);
    EXPECT_EQ(h.screen(), "tutorial_control");
    h.tap(kMidX, kDoneY);
    ASSERT_EQ(h.screen(), "set_control");

    EXPECT_EQ(numeral(h.draw()), row.reps);
    EXPECT_TRUE(draws_sprite(h.draw(), "spr_" + std::to_string(row.set) + "_200"));
    EXPECT_EQ(h.globals().set, row.set);
    EXPECT_EQ(h.globals().daily_total, dailytotal_before);
    EXPECT_EQ(h.stored("save1", "Total"), total_before);

    // The new set screen has its own input delay, then its Done counts this set once.
    h.tap(kMidX, kDoneY);
    EXPECT_EQ(h.screen(), "set_control");
    done(h);
    EXPECT_EQ(h.screen(), row.set < 3 ? "rest_control" : "feedback_control");
    EXPECT_EQ(h.stored("save1", "Total"),
              std::to_string(std::stoi(total_before) + std::stoi(row.reps)));
  }
}

}  // namespace
}  // namespace dravelle::test
