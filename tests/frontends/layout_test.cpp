/*
 * Checks the arithmetic between the 640 by 1000 layout space and a real window, and between text
 * or time and what gets drawn. Letterbox rows fix where the layout sits in a window, and the tap
 * rows run the same fit backwards from window pixels to layout units. The text tests split, place
 * and wrap lines with a made-up measure, so no font is needed. The pacer tests pass in tick values
 * instead of reading a clock; a pacer keeps count of the frames it has handed out, so the order of
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include "frontends/shared/frame_pacer.hpp"
#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/text_layout.hpp"

namespace dravelle::frontend {
namespace {

// The smaller of w / 640 and h / 1000 is the scale, and the space left over is split between the
// two bars. For 1920 by 1080 the scale is 1.08, the width 691.2 becomes 691, and half of the
// remaining 1229 gives a left edge of 614. An empty window gives an empty box.
TEST(Letterbox, FitsTheLayoutSpaceWithBarsOnTheLongSide) {
  struct Row {
    const char* name;
    int w, h;
    PixelRect box;
  } const rows[] = {
      {"one unit a pixel", 640, 1000, {0, 0, 640, 1000}},
      {"twice the size", 1280, 2000, {0, 0, 1280, 2000}},
      {"wide window: bars left and right", 1000, 1000, {180, 0, 640, 1000}},
      {"tall window: bars above and below", 640, 1200, {0, 100, 640, 1000}},
      {"small window", 320, 600, {0, 50, 320, 500}},
      {"landscape", 1920, 1080, {614, 0, 691, 1080}},
      {"no window", 0, 0, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(letterbox(row.w, row.h), row.box);
  }
}

// The bar is taken off first, then the scale divided out: at 320 by 500 the scale is 0.5, so pixel
// 160 is unit 320. In the 1000 wide window the box covers 180 up to but not including 820, so 179
// and 820 both fall in bars.
TEST(TapMapping, WindowPixelsBecomeLayoutUnits) {
  struct Row {
    const char* name;
    int w, h;
    double px, py;
    std::optional<Tap> tap;
  } const rows[] = {
      {"identity", 640, 1000, 320, 780, Tap{320, 780}},
      {"half size", 320, 500, 160, 390, Tap{320, 780}},
      {"wide window: the bar's width comes off", 1000, 1000, 180 + 500, 430, Tap{500, 430}},
      {"tall window: the bar's height comes off", 640, 1200, 10, 100 + 850, Tap{10, 850}},
      {"in the left bar", 1000, 1000, 179, 500, std::nullopt},
      {"in the right bar", 1000, 1000, 820, 500, std::nullopt},
      {"in the bar above", 640, 1200, 320, 99, std::nullopt},
      {"the layout's last row", 640, 1000, 320, 999.5, Tap{320, 999.5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto tap = window_to_layout(row.w, row.h, row.px, row.py);
    // This has to stop the test on a mismatch, since the block below reads row.tap whenever tap
    // holds a value.
    ASSERT_EQ(tap.has_value(), row.tap.has_value());
    if (tap) {
      EXPECT_DOUBLE_EQ(tap->x, row.tap->x);
      EXPECT_DOUBLE_EQ(tap->y, row.tap->y);
    }
  }
}

// Zero is inside and 640 and 1000 are outside. NaN compares false with everything, so a check that
// only looked for values out of range would let it through.
TEST(TapMapping, APositionOutsideTheLayoutSpaceIsNoTap) {
  EXPECT_FALSE(layout_tap(640, 500));
  EXPECT_FALSE(layout_tap(320, 1000));
  EXPECT_FALSE(layout_tap(-1, 500));
  EXPECT_FALSE(layout_tap(320, std::numeric_limits<double>::quiet_NaN()));
}

// A roomy display does not enlarge the window past 640 by 1000. A height of 728 gives a scale of
// 0.728, and the width 465.92 rounds to 466.
TEST(InitialWindow, OneUnitAPixelWhenTheDisplayHasRoom) {
  EXPECT_EQ(initial_window(1920, 1160), (PixelRect{0, 0, 640, 1000}));
  EXPECT_EQ(initial_window(1366, 728), (PixelRect{0, 0, 466, 728}));
}

// Only the pair CR LF breaks a line, and n breaks give n + 1 lines, so empty text is still one
// empty line.
TEST(TextLines, CarriageReturnAndLineFeedStartALine) {
  struct Row {
    const char* name;
    std::string_view text;
    std::vector<std::string_view> lines;
  } const rows[] = {
      {"one line", "Record", {"Record"}},
      {"two lines",
       "Are You Sure \r\nYou Want To Reset Everything?",
       {"Are You Sure ", "You Want To Reset Everything?"}},
      {"an empty line between", "a\r\n\r\nb", {"a", "", "b"}},
      {"a break at the end", "a\r\n", {"a", ""}},
      {"lone LF and CR stay in the line", "a\nb\rc", {"a\nb\rc"}},
      {"LF CR is not a break", "a\n\rb", {"a\n\rb"}},
      {"empty", "", {""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(split_lines(row.text), row.lines);
  }
}

// A centred line starts half its width before x, 320 - 100 = 220. Tops step down by the line
// height from index 0: 330 + 2 * 22 = 374.
TEST(TextLines, CentredLinesStraddleTheirXAndLeftLinesStartThere) {
  EXPECT_DOUBLE_EQ(line_left(Align::Center, 320, 200), 220);
  EXPECT_DOUBLE_EQ(line_left(Align::Left, 230, 200), 230);
  EXPECT_DOUBLE_EQ(line_top(330, 0, 22), 330);
  EXPECT_DOUBLE_EQ(line_top(330, 2, 22), 374);
}

// At ten a character, a width of 100 holds ten characters, and a line exactly as wide as the limit
// still fits. Marks set apart are kept with the word before even past the limit: "done ! ?"
// measures 80 against 70.
TEST(TextLines, WrappingBreaksAtSpacesWithinTheWidth) {
  const MeasureLine ten_per_char = [](std::string_view line) {
    return 10.0 * static_cast<double>(line.size());
  };
  struct Row {
    const char* name;
    std::string_view text;
    double width;
    std::string wrapped;
  } const rows[] = {
      {"fits", "how many squats", 150, "how many squats"},
      {"breaks before the word that overflows", "how many squats", 100, "how many\r\nsquats"},
      {"a long word stands alone", "a nonstopping b", 50, "a\r\nnonstopping\r\nb"},
      {"existing breaks stay", "one two\r\nthree", 100, "one two\r\nthree"},
      {"runs of spaces fold", "one   two", 100, "one two"},
      {"a comma set apart stays with the word before", "you are , please", 60,
       "you\r\nare ,\r\nplease"},
      {"so do marks in a row", "done ! ? yes", 70, "done ! ?\r\nyes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(wrap_words(row.text, row.width, ten_per_char), row.wrapped);
  }
}

// Ticks in milliseconds; frames fall due at 0, 34, 67, 100, 134, ... (ceil of n * 1000 / 30).
TEST(FramePacer, StepsThirtyFramesEverySecondWhateverThePolling) {
  struct Row {
    const char* name;
    int poll_ms;  // how often the loop looks, like a display's refresh
  } const rows[] = {{"60 Hz", 16}, {"144 Hz", 7}, {"30 Hz", 33}, {"24 Hz", 41}, {"odd", 29}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FramePacer pacer(1000);
    pacer.start(5000);
    std::uint64_t frames = 0;
    for (int t = 0; t <= 10000; t += row.poll_ms)
      frames += pacer.frames_due(5000 + static_cast<std::uint64_t>(t));
    // Polling may stop short of the end: at 33 ms the last look is at 9999, one tick before frame
    // 300 falls due. This look collects whatever is left, and adds nothing if the loop landed on
    // 10000.
    frames += pacer.frames_due(15000);
    EXPECT_EQ(frames, 301u);  // frame 0 at once, then 30 a second for ten seconds
  }
}

TEST(FramePacer, FrameTableOverTheFirstTenth) {
  FramePacer pacer(1000);
  pacer.start(0);
  struct Row {
    std::uint64_t at;
    std::uint64_t due;
    std::uint64_t wait;
  } const rows[] = {{0, 1, 34}, {10, 0, 24}, {33, 0, 1}, {34, 1, 33},
                    {66, 0, 1}, {67, 1, 33}, {99, 0, 1}, {100, 1, 34}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    // The count is taken before the wait because handing out a frame moves the next due time: at
    // 34 frame 1 is taken, so the wait runs to 67, which is 33.
    EXPECT_EQ(pacer.frames_due(row.at), row.due);
    EXPECT_EQ(pacer.ticks_until_next(row.at), row.wait);
  }
}

// A stopped process, a frozen page, a sleep: every frame of the time away is due at the next look,
// so that the app's timers read as if it had run throughout; the schedule stays the same.
TEST(FramePacer, AfterAStallEveryFrameOfItIsDueAndTheScheduleStays) {
  FramePacer pacer(1000);
  pacer.start(0);
  EXPECT_EQ(pacer.frames_due(0), 1u);
  EXPECT_EQ(pacer.frames_due(2000), 60u);  // frames 1 to 60
  EXPECT_EQ(pacer.frames_due(2000), 0u);
  EXPECT_EQ(pacer.frames_due(2034), 1u);             // back on the original schedule
  // Frame 108,061 is the last one due by then, and 61 was already handed out, which leaves
  // 108,000. The total below is one more than that frame's number because frame 0 counts too.
  EXPECT_EQ(pacer.frames_due(3'602'034), 108'000u);  // an hour away
  EXPECT_EQ(pacer.frames_counted(), 108'062u);
}

TEST(FramePacer, TicksUntilAFrameLaterThanTheNext) {
  FramePacer pacer(1000);
  pacer.start(0);
  EXPECT_EQ(pacer.frames_due(0), 1u);
  // The second argument is how many frames past the next one to look. Asking does not hand out
  // frames, so all thirty are still due at 1000.
  EXPECT_EQ(pacer.ticks_until(10, 0), 24u);    // frame 1 at 34
  EXPECT_EQ(pacer.ticks_until(10, 29), 990u);  // frame 30 at 1000: a second on
  EXPECT_EQ(pacer.frames_due(1000), 30u);      // the frames slept through, all of them
}

// A thirtieth of a second is not a whole number of nanoseconds. Adding up a period rounded to
// 33,333,334 would put frame 108,000 at 72,000 ticks past the hour, and the count would come out
// one short.
TEST(FramePacer, NanosecondTicksDoNotDriftOverAnHour) {
  FramePacer pacer(1'000'000'000);
  pacer.start(0);
  std::uint64_t frames = 0;
  for (std::uint64_t t = 0; t <= 3600ull * 1'000'000'000; t += 16'666'667) {
    frames += static_cast<std::uint64_t>(pacer.frames_due(t));
  }
  frames += static_cast<std::uint64_t>(pacer.frames_due(3600ull * 1'000'000'000));
  EXPECT_EQ(frames, 3600u * 30u + 1u);
}

}  // namespace
}  // namespace dravelle::frontend
