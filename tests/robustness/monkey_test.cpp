// A monkey on the whole app: random taps weighted toward the buttons' bands and their exact
// bounds, random frame gaps, prompt answers and cancels, social and advert statuses and
// relaunches. After every step the app's invariants hold.
//
//   DRAVELLE_MONKEY_SEED=N DRAVELLE_MONKEY_STEPS=N robustness_tests --gtest_filter='Monkey*'
#include <array>
#include <deque>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "robustness_support.hpp"
#include "tests/support/harness.hpp"
#include "tools/robustness/app_walker.hpp"
#include "tools/sim/script.hpp"

namespace dravelle::test {
namespace {

// Every bound and centre of a band on some screen, in y and in x.
constexpr std::array<double, 27> kEdgesY{465, 535, 605, 675, 745, 815, 900, 500, 570,
                                         640, 710, 780, 850, 600, 700, 800, 650, 750,
                                         645, 699, 660, 630, 400, 460, 430, 100, 0};
constexpr std::array<double, 37> kEdgesX{
    60,  120, 127, 187, 194, 254, 261, 321, 328, 388, 394, 454, 460, 520, 526, 586, 220, 240, 400,
    420, 580, 370, 0,   640, 320, 510, 230, 140, 500, 90,  157, 224, 291, 358, 424, 490, 556};
// The buttons' centres, where a user aims.
constexpr std::array<double, 12> kCentresY{500, 570, 640, 710, 780, 850,
                                           750, 650, 630, 660, 430, 600};
constexpr std::array<const char*, 6> kSocialStatuses{"AUTHORISED", "IDLE",    "FAILED",
                                                     "DENIED",     "OPENING", ""};
constexpr std::array<const char*, 4> kAdStatuses{"Ready", "Loading", "Failed", "ready"};

/// The monkey's own account of what the app must hold, kept from what it saw happen.
struct Expected {
  long long total = 0;  ///< reps of every set marked done since the last reset
  int days = 0;         ///< training days completed since the last reset
};

class Monkey {
 public:
  explicit Monkey(std::uint32_t seed)
      : random_(seed),
        harness_(std::nullopt, SystemKind::Other, seed),
        walker_(harness_.sim(), seed) {}

  /// Runs `steps` steps, checking after each; stops at the first broken invariant.
  void run(std::int64_t steps) {
    for (step_ = 0; step_ < steps; ++step_) {
      const GlobalState& g = harness_.globals();
      const std::string before = harness_.screen();
      const int reps = g.set == 1 ? g.set1 : g.set == 2 ? g.set2 : g.set3;
      act();
      account(before, reps);
      check();
      if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) {
        ADD_FAILURE() << "at step " << step_ << "; the last actions:\n" << trail();
        return;
      }
    }
  }

  [[nodiscard]] const Expected& expected() const { return expected_; }
  [[nodiscard]] std::int64_t frames() const { return frames_; }

 private:
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double real(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  template <class Array>
  auto pick(const Array& values) {
    return values[static_cast<std::size_t>(uniform(0, static_cast<int>(values.size()) - 1))];
  }

  double coordinate(const auto& aims, const auto& edges, double low, double high) {
    const int kind = uniform(0, 99);
    if (kind < 40) return pick(aims);
    if (kind < 65) return pick(edges);
    if (kind < 80) return pick(edges) + pick(std::array<double, 4>{-1, -0.5, 0.5, 1});
    if (kind < 92) return real(low, high);
    return real(low - 100, high + 100);
  }

  void note(std::string text) {
    trail_.push_back(std::move(text));
    if (trail_.size() > 30) trail_.pop_front();
  }
  [[nodiscard]] std::string trail() const {
    std::ostringstream out;
    for (const auto& line : trail_) out << "  " << line << "\n";
    return out.str();
  }

  void run_frames(int count) {
    harness_.frames(count);
    frames_ += count;
    quiet_frames_ += count;
  }

  void act() {
    const int kind = uniform(0, 999);
    HeadlessPlatform& platform = harness_.platform();
    if (kind < 200) {
      // Now and then the monkey does what a user would, so that it gets deep into the app.
      note("as a user would, on " + harness_.screen());
      const auto start = harness_.app().runtime().frame();
      walker_.step();
      quiet_frames_ = 0;
      frames_ += static_cast<std::int64_t>(harness_.app().runtime().frame() - start);
    } else if (kind < 700) {  // NOLINT(bugprone-branch-clone): the last band taps as well
      tap();
    } else if (kind < 850) {
      const int gap = uniform(1, 60);
      note("frames " + std::to_string(gap));
      run_frames(gap);
    } else if (kind < 851) {
      // Long enough for any rest to count down to its end.
      const int gap = uniform(1'800, 3'700);
      note("frames " + std::to_string(gap));
      run_frames(gap);
    } else if (kind < 920) {
      if (!platform.open_prompt()) return tap();
      if (uniform(0, 2) == 0) {
        note("prompt-cancel");
        (void)platform.cancel_prompt();
      } else {
        const int answer = uniform(-50, 1'000);
        note("prompt-answer " + std::to_string(answer));
        (void)platform.answer_prompt(answer);
      }
      run_frames(1);
    } else if (kind < 955) {
      social_ = pick(kSocialStatuses);
      note("facebook " + std::string(social_));
      platform.set_social_status(social_status_named(social_));
      quiet_frames_ = 0;
    } else if (kind < 990) {
      const char* status = pick(kAdStatuses);
      note(std::string("ads ") + status);
      platform.set_ads_status(interstitial_status_named(status));
    } else if (kind < 991) {
      note("relaunch");
      harness_.sim().relaunch();
    } else {
      tap();
    }
  }

  void tap() {
    const double x = coordinate(std::array<double, 1>{320}, kEdgesX, 0, 640);
    const double y = coordinate(kCentresY, kEdgesY, 100, 900);
    std::ostringstream line;
    line << "tap " << x << " " << y << " on " << harness_.screen();
    note(line.str());
    harness_.tap(x, y);
    frames_ += 1;
    quiet_frames_ = 0;
  }

  // Keeps the monkey's account from what the step did to the screens: `before` is the screen
  // before the step, `reps` the reps of the set under way then.
  void account(const std::string& before, int reps) {
    const std::string after = harness_.screen();
    // A set marked done hands over to a rest or, after the third set, to the day's completion.
    if (before == "set_control" && (after == "rest_control" || after == "feedback_control")) {
      expected_.total += reps;
      if (after == "feedback_control") {
        ++expected_.days;
        full_check_ = true;
      }
    }
    // Reset Everything deletes the file; the question's other button keeps it.
    if (before == "reset_control" && after == "start_control" &&
        !harness_.app().storage().snapshot()) {
      expected_ = Expected{};
      full_check_ = true;
    }
  }

  void check() {
    int screens = 0;
    int ads = 0;
    int posts = 0;
    for (const Controller* controller : harness_.app().runtime().live_controllers()) {
      const std::string_view name = controller->name();
      if (controller->role() == Role::Screen) ++screens;
      if (name == "oControl") ++ads;
      if (name == "facebook_post") ++posts;
    }
    ASSERT_EQ(screens, 1) << "live screens";
    ASSERT_EQ(ads, 1) << "advertising controllers";
    // Posts end at their next poll once the client is authorised, and at their second once it
    // has refused; polls come every 30 frames.
    if (social_ == std::string_view("AUTHORISED") && quiet_frames_ > 31) {
      ASSERT_EQ(posts, 0);
    }
    if (social_ == std::string_view("DENIED") && quiet_frames_ > 61) {
      ASSERT_EQ(posts, 0);
    }

    const GlobalState& g = harness_.globals();
    ASSERT_TRUE(g.progress.is_valid()) << "global progress " << g.progress.value();
    {
      SaveFile file = harness_.app().storage().open();
      ASSERT_TRUE(file.progress().is_valid()) << "stored progress " << file.progress().value();
      ASSERT_EQ(file.total(), expected_.total) << "stored Total";
      ASSERT_EQ(file.day(), expected_.days) << "stored Day";
      ASSERT_EQ(file.close(), WriteResult::Ok);
    }
    // Reading the whole text costs as much as the history is long: only when it may have grown.
    if (full_check_ || step_ % 1'000 == 0) {
      full_check_ = false;
      const auto text = file_bytes(harness_.dir().save_path());
      if (text) {
        ASSERT_EQ(check_save_text(*text), "");
      } else {
        ASSERT_EQ(expected_.days, 0);
      }
    }
  }

  std::mt19937 random_;
  Harness harness_;
  AppWalker walker_;
  Expected expected_;
  std::deque<std::string> trail_;
  std::string_view social_ = "IDLE";
  std::int64_t step_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t quiet_frames_ = 0;
  bool full_check_ = false;
};

TEST(MonkeyTest, RandomUseKeepsEveryInvariant) {
  const auto seed = static_cast<std::uint32_t>(env_number("DRAVELLE_MONKEY_SEED", 20'250'101));
  const auto steps = env_number("DRAVELLE_MONKEY_STEPS", 20'000);
  SCOPED_TRACE("DRAVELLE_MONKEY_SEED=" + std::to_string(seed));
  Monkey monkey(seed);
  monkey.run(steps);
  std::cout << "monkey steps: " << steps << "; frames: " << monkey.frames()
            << "; days completed: " << monkey.expected().days
            << "; reps stored: " << monkey.expected().total << "\n";
  RecordProperty("monkey_steps", static_cast<int>(steps));
}

}  // namespace
}  // namespace dravelle::test
