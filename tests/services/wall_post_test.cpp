// The wall post driven through the app: the status polls frame by frame, the fields, the totals
// of both variants, several posts at once, and the confirmation only for a post that went out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "tests/support/harness.hpp"
#include "tools/sim/script.hpp"

namespace dravelle::test {
namespace {

constexpr const char* kConfirmation = "Your Record Have Been Posted To Facebook!";

// A post is a controller that removes itself when it is done, so its name leaving the list is how
// the tests see that it ended.
bool post_live(Harness& h) {
  for (const auto& name : h.controllers()) {
    if (name == "facebook_post") return true;
  }
  return false;
}

int live_posts(Harness& h) {
  int count = 0;
  for (const auto& name : h.controllers()) count += name == "facebook_post" ? 1 : 0;
  return count;
}

// From the start screen to record page 1, ready for taps.
void open_record_page(Harness& h) {
  // A failed ASSERT leaves this helper only, not the test that called it; the test then goes on
  // from the wrong screen.
  h.tap_after_delay(320, 710);
  ASSERT_EQ(h.screen(), "record_control");
  // The new page ignores taps for its first kInputDelay frames. Waiting them out here lets tests
  // tap at once, and dropping the events so far keeps their counts to the post alone.
  h.frames(kInputDelay);
  (void)h.events();
}

// One tap on the Facebook button of a screen that already takes taps.
void tap_facebook(Harness& h) {
  h.tap(320, 750);
}

// What the post did in one frame, in order, in a few words.
std::vector<std::string> actions(const std::vector<Json>& events) {
  std::vector<std::string> out;
  for (const auto& event : events) {
    // The "init" that creation sends has the same key and is passed over, so the frame of the tap
    // gives no action.
    if (event.contains("facebook") && event["facebook"] == "login") out.emplace_back("login");
    if (event.contains("graph")) out.emplace_back("post");
    if (event.contains("message_box")) out.emplace_back("message");
    // The prefix keeps other log lines, such as "facebook post failed", from counting as polls.
    if (event.contains("log") && event["log"].get<std::string>().starts_with("facebook status: ")) {
      out.emplace_back("poll");
    }
  }
  return out;
}

TEST(WallPost, StatusPollsFrameByFrame) {
  // Frame 0 is the frame of the tap; statuses change before the frame given.
  struct Row {
    const char* name;
    // A status holds until the next entry: with IDLE at 0 and AUTHORISED at 20, the poll at frame
    // 1 sees IDLE and the one at 31 sees AUTHORISED.
    std::map<int, std::string> statuses;
    std::map<int, std::vector<std::string>> expected;  // frames with no entry do nothing
    int ends_at;                                       // 0: still live after the last frame
  };
  const std::vector<std::string> login = {"poll", "login"};
  const std::vector<std::string> post = {"poll", "post", "message"};
  const std::vector<std::string> poll = {"poll"};
  // Polls fall on frames 1, 31, 61 and 91. DENIED while no login has been asked for leads to a
  // login; once one has been asked for, the next DENIED ends the post. FAILED asks again at each
  // poll, and a status the post does not know just waits for the next one.
  const Row rows[] = {
      {"authorised at the first poll", {{0, "AUTHORISED"}}, {{1, post}}, 1},
      {"idle, then authorised", {{0, "IDLE"}, {20, "AUTHORISED"}}, {{1, login}, {31, post}}, 31},
      {"idle, then refused", {{0, "IDLE"}, {20, "DENIED"}}, {{1, login}, {31, poll}}, 31},
      {"refused before any login, then again", {{0, "DENIED"}}, {{1, login}, {31, poll}}, 31},
      {"refused before any login, then authorised",
       {{0, "DENIED"}, {5, "AUTHORISED"}},
       {{1, login}, {31, post}},
       31},
      {"failed at every poll",
       {{0, "FAILED"}},
       {{1, login}, {31, login}, {61, login}, {91, login}},
       0},
      {"the client's own waiting status",
       {{0, "IDLE"}, {2, "WAITING"}, {70, "AUTHORISED"}},
       {{1, login}, {31, poll}, {61, poll}, {91, post}},
       91},
      {"a status in the wrong case only waits",
       {{0, "authorised"}},
       {{1, poll}, {31, poll}, {61, poll}, {91, poll}},
       0},
  };
  // Takes in the fourth poll at 91 and stops short of the fifth, due at 121.
  constexpr int kLastFrame = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    open_record_page(h);
    std::map<int, std::vector<std::string>> seen;
    int ended = 0;
    for (int frame = 0; frame <= kLastFrame; ++frame) {
      if (const auto s = row.statuses.find(frame); s != row.statuses.end()) {
        h.platform().set_social_status(social_status_named(s->second));
      }
      if (frame == 0) {
        tap_facebook(h);
      } else {
        h.frames(1);
      }
      // Quiet frames leave no entry, so comparing the whole maps also catches an action in a frame
      // where none is due.
      if (auto done = actions(h.events()); !done.empty()) seen[frame] = std::move(done);
      // Only the first frame without a post is kept; 0 can mean still live because the tap of
      // frame 0 has just created it.
      if (ended == 0 && !post_live(h)) ended = frame;
    }
    EXPECT_EQ(seen, row.expected);
    EXPECT_EQ(ended, row.ends_at);
  }
}

TEST(WallPost, CreationInitialisesAndEachPollLogsTheStatus) {
  Harness h;
  open_record_page(h);
  // Starts from Yes so that the No checked after the tap can only come from the creation of the
  // post.
  h.globals().asked_for_login = LoginAsked::Yes;
  h.platform().set_social_status(SocialState::Idle);
  tap_facebook(h);
  auto events = h.events();
  EXPECT_EQ(events_with(events, "facebook").size(), 1u);
  EXPECT_EQ(events_with(events, "facebook")[0], Json({{"facebook", "init"}}));
  EXPECT_EQ(h.globals().asked_for_login, LoginAsked::No);

  h.frames(1);
  events = h.events();
  const auto logs = events_with(events, "log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["log"], "facebook status: IDLE");
  const auto logins = events_with(events, "facebook");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].dump(), R"({"facebook":"login","permissions":["publish_stream"]})");
  EXPECT_EQ(h.globals().asked_for_login, LoginAsked::Yes);

  h.platform().set_social_status(social_status_named("Opening browser"));
  // From frame 1 to frame 31: exactly one more poll, hence exactly one log line, with the status
  // name unchanged.
  h.frames(30);
  EXPECT_EQ(events_with(h.events(), "log"),
            std::vector<Json>{Json({{"log", "facebook status: Opening browser"}})});
}

TEST(WallPost, SendsTheSixFieldsInOrderThenConfirms) {
  Harness h;
  open_record_page(h);
  h.platform().set_social_status(SocialState::Authorised);
  tap_facebook(h);
  h.frames(1);
  const auto events = h.events();
  const auto posts = events_with(events, "graph");
  ASSERT_EQ(posts.size(), 1u);
  const Json& graph = posts[0]["graph"];
  EXPECT_EQ(graph["path"], "me/feed");
  EXPECT_EQ(graph["method"], "POST");
  // A list of pairs, not a map, because the order of the fields is checked too. Both counts are 0
  // as this harness starts without a history.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"message", "I have done a total of 0 reps of butt workout in 0 training days."},
      {"picture", std::string(build::kPostPicture)},
      {"link", std::string(build::kPostLink)},
      {"name", "Korvessa"},
      {"caption", "Tamblin"},
      {"description", "Download our Korvessa Mobile App and Get Sexy Butt Fast!"},
  };
  std::vector<std::pair<std::string, std::string>> sent;
  for (const auto& [key, value] : graph["fields"].items()) {
    sent.emplace_back(key, value.get<std::string>());
  }
  EXPECT_EQ(sent, expected);
  // The confirmation comes after the request, in the same frame.
  std::vector<std::string> order;
  for (const auto& event : events) {
    if (event.contains("graph")) order.emplace_back("graph");
    if (event.contains("message_box")) order.emplace_back(event["message_box"].get<std::string>());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"graph", kConfirmation}));
}

TEST(WallPost, AFailedRequestEndsWithALogLineAndNoConfirmation) {
  Harness h;
  open_record_page(h);
  h.platform().set_social_status(SocialState::Authorised);
  h.platform().set_next_graph_outcome(GraphOutcome::Failed);
  tap_facebook(h);
  h.frames(1);
  auto events = h.events();
  EXPECT_EQ(events_with(events, "graph").size(), 1u);
  EXPECT_TRUE(events_with(events, "message_box").empty());
  // The poll logs its status first, so the failure has to be the last line.
  EXPECT_EQ(events_with(events, "log").back()["log"], "facebook post failed");
  EXPECT_FALSE(post_live(h));

  // The failure was that one request's; the next post goes out and is confirmed.
  tap_facebook(h);
  h.frames(1);
  events = h.events();
  EXPECT_EQ(events_with(events, "message_box"),
            std::vector<Json>{Json({{"message_box", kConfirmation}})});
}

TEST(WallPost, TwoTapsGiveTwoPosts) {
  struct Row {
    const char* name;
    const char* status;
  };
  const Row rows[] = {{"already authorised", "AUTHORISED"}, {"after a login", "IDLE"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    open_record_page(h);
    h.platform().set_social_status(social_status_named(row.status));
    tap_facebook(h);
    tap_facebook(h);
    // Each tap takes a frame, so the first post has already polled at frame 1, during the second
    // tap. In the IDLE row it polls again at 31, the second post first at 2; 60 more frames cover
    // both.
    h.platform().set_social_status(SocialState::Authorised);
    h.frames(60);
    const auto events = h.events();
    EXPECT_EQ(events_with(events, "graph").size(), 2u);
    EXPECT_EQ(events_with(events, "message_box").size(), 2u);
    EXPECT_EQ(live_posts(h), 0);
  }
}

TEST(WallPost, ANewPostGivesARefusedOneAnotherLogin) {
  Harness h;
  open_record_page(h);
  h.platform().set_social_status(SocialState::Idle);
  tap_facebook(h);
  h.frames(1);  // first post asks for a login
  h.platform().set_social_status(SocialState::Denied);
  h.frames(10);
  tap_facebook(h);  // second post clears the shared flag for both
  h.frames(1);      // its first poll: refused, but nothing asked since it came
  (void)h.events();
  EXPECT_EQ(h.globals().asked_for_login, LoginAsked::Yes);
  // The tap at 0, 1 and 10 frames, the second tap and 1 frame have reached frame 13; 18 more end
  // on 31. There the first post finds DENIED with the flag set to Yes again, so it ends without a
  // login.
  h.frames(30 - 12);  // the first post's next poll
  auto events = h.events();
  EXPECT_EQ(actions(events), (std::vector<std::string>{"poll"}));
  EXPECT_EQ(live_posts(h), 1);
}

TEST(WallPost, LivesOnAcrossARoomChange) {
  Harness h;
  open_record_page(h);
  h.platform().set_social_status(SocialState::Idle);
  tap_facebook(h);
  h.frames(1);
  h.tap(320, 850);  // Continue: back to the start screen
  ASSERT_EQ(h.screen(), "start_control");
  EXPECT_TRUE(post_live(h));
  h.platform().set_social_status(SocialState::Authorised);
  // A full poll interval, so one poll falls inside it however many frames the room change took.
  h.frames(30);
  EXPECT_EQ(events_with(h.events(), "message_box").size(), 1u);
  EXPECT_FALSE(post_live(h));
}

// One training day at 131 (5, 7 and 7 reps) rated too easy, after 100 reps in 4 days.
constexpr const char* kBeforeTheDay = "[save1]\nProgress=131\nTotal=100\nDay=4\nFirsttime=0\n";

void train_the_day_and_rate_it_too_easy(Harness& h) {
  h.tap_after_delay(320, 500);  // Training
  ASSERT_EQ(h.screen(), "training_control");
  h.tap(320, 750);  // Start Today
  for (int set = 1; set <= 3; ++set) {
    ASSERT_EQ(h.screen(), "set_control");
    h.tap_after_delay(320, 850);  // Done
    if (set < 3) {
      ASSERT_EQ(h.screen(), "rest_control");
      h.tap_after_delay(320, 850);  // Continue
    }
  }
  ASSERT_EQ(h.screen(), "feedback_control");
  h.tap_after_delay(320, 850);  // too easy
  ASSERT_EQ(h.screen(), "level_done_control");
}

std::string posted_message(Harness& h) {
  h.platform().set_social_status(SocialState::Authorised);
  h.tap_after_delay(320, 750);
  h.frames(1);
  const auto posts = events_with(h.events(), "graph");
  // A wrong count comes back as text, so the caller's comparison fails and shows the number;
  // indexing an empty list is avoided.
  if (posts.size() != 1u) return "posts: " + std::to_string(posts.size());
  return posts[0]["graph"]["fields"]["message"].get<std::string>();
}

TEST(WallPost, TotalsInTheLevelAndRecordVariants) {
  Harness h(kBeforeTheDay);
  train_the_day_and_rate_it_too_easy(h);
  // 100 + 5 + 7 = 112: at this point the message has neither the third set's 7 reps nor the new
  // day, so it still says 4 days.
  EXPECT_EQ(posted_message(h),
            "I have finished level 1. I have done a total of 112 reps of butt workout in 4 "
            "training days.");
  h.tap(320, 850);  // Continue to the record pages
  ASSERT_EQ(h.screen(), "record_control");
  // Now 100 + 5 + 7 + 7 = 119, and the day is counted: 4 + 1 = 5.
  EXPECT_EQ(posted_message(h),
            "I have done a total of 119 reps of butt workout in 5 training days.");
}

}  // namespace
}  // namespace dravelle::test
