// The wall post: logs the user in where needed, posts their record to their wall and confirms
// it. It draws nothing and takes no taps; it polls the social client on a frame timer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen_base/app_context.hpp"

namespace dravelle {

/// Which message the post carries: the level variant names the level first.
enum class PostVariant { Level, Record };

/// One post to the user's wall; lives across room changes until it has posted or given up.
class FacebookPost final : public Controller {
 public:
  FacebookPost(AppContext& context, PostVariant variant)
      : Controller(context.runtime), context_(context), variant_(variant) {}
  [[nodiscard]] std::string_view name() const override { return "facebook_post"; }
  [[nodiscard]] Role role() const override { return Role::Background; }

  /// Initialises the client, clears AskedForLogin and polls one frame later.
  void on_create() override;
  /// The status poll, or, once the post is sent, the check on its outcome.
  void on_timer(int index) override;
  /// Frees the permission list, whichever way the post ends.
  void on_end() override;

 private:
  void poll_status();
  void request_login();
  void send_post();
  void check_outcome();

  AppContext& context_;
  PostVariant variant_;
  std::optional<std::vector<std::string>> permissions_;
  std::optional<GraphRequestId> request_;  // set once the post has been sent
};

}  // namespace dravelle
