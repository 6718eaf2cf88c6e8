// FIXME: placeholder until the wall post is built.
#pragma once

#include "services/app_context.hpp"

namespace dravelle {

/// Which message the post carries: the level variant names the level first.
enum class PostVariant { Level, Record };

/// Placeholder controller: ends itself at once.
class facebook_post final : public Controller {
 public:
  facebook_post(AppContext& context, PostVariant variant)
      : Controller(context.runtime), variant_(variant) {}
  [[nodiscard]] std::string_view name() const override { return "facebook_post"; }
  [[nodiscard]] Role role() const override { return Role::Background; }
  void on_create() override { end(); }

 private:
  PostVariant variant_;
};

}  // namespace dravelle
