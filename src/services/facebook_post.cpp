#include "services/facebook_post.hpp"

#include "build_settings.hpp"

namespace dravelle {
namespace {

constexpr int kFirstPoll = 1;                 // the frame after the tap
constexpr int kPollEvery = kFramesPerSecond;  // one second
constexpr int kOutcomeEvery = 1;

std::string message(PostVariant variant, const GlobalState& globals) {
  std::string text;
  if (variant == PostVariant::Level) {
    text = "I have finished level " + std::to_string(globals.level) + ". ";
  }
  text += "I have done a total of " + std::to_string(globals.total) + " reps of butt workout in " +
          std::to_string(globals.days_followed) + " training days.";
  return text;
}

// The six fields in the order they are sent, with the numbers as the global state holds them now.
GraphFields wall_post_fields(PostVariant variant, const GlobalState& globals) {
  return {
      {"message", message(variant, globals)},
      {"picture", std::string(build::kPostPicture)},
      {"link", std::string(build::kPostLink)},
      {"name", "Korvessa"},
      {"caption", "Tamblin"},
      {"description", "Download our Korvessa Mobile App and Get Sexy Butt Fast!"},
  };
}

}  // namespace

void FacebookPost::on_create() {
  context_.platform.social.init();
  context_.globals.asked_for_login = LoginAsked::No;
  permissions_.emplace(std::vector<std::string>{"publish_stream"});
  arm_timer(0, kFirstPoll);
}

void FacebookPost::on_timer(int index) {
  if (index != 0) return;
  if (request_) {
    check_outcome();
  } else {
    poll_status();
  }
}

void FacebookPost::on_end() {
  permissions_.reset();
}

void FacebookPost::poll_status() {
  const SocialStatus status = context_.platform.social.status();
  context_.platform.log.line("facebook status: " + status.word);
  switch (status.state) {
    case SocialState::Authorised:
      send_post();
      break;
    case SocialState::Idle:
    case SocialState::Failed:
      request_login();
      break;
    case SocialState::Denied:
      // A refusal before this run of posts asked for anything gets one more chance.
      if (context_.globals.asked_for_login == LoginAsked::No) {
        request_login();
      } else {
        end();
      }
      break;
    case SocialState::Waiting:
      arm_timer(0, kPollEvery);
      break;
  }
}

void FacebookPost::request_login() {
  context_.platform.social.login(*permissions_);
  context_.globals.asked_for_login = LoginAsked::Yes;
  arm_timer(0, kPollEvery);
}

void FacebookPost::send_post() {
  {
    const GraphFields fields = wall_post_fields(variant_, context_.globals);
    request_ = context_.platform.social.graph_request("me/feed", "POST", fields);
  }
  check_outcome();
}

// The confirmation waits for the request's answer: a failed post must not read as posted.
void FacebookPost::check_outcome() {
  switch (context_.platform.social.graph_outcome(*request_)) {
    case GraphOutcome::Pending:
      arm_timer(0, kOutcomeEvery);
      break;
    case GraphOutcome::Succeeded:
      context_.platform.dialogs.message_box("Your Record Have Been Posted To Facebook!");
      end();
      break;
    case GraphOutcome::Failed:
      context_.platform.log.line("facebook post failed");
      end();
      break;
  }
}

}  // namespace dravelle
