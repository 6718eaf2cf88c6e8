/*
 * Turns the platform enumerations into fixed text: names for printing and reporting, and a link
 * role's address from the build settings. Each function is a stateless switch without a default,
 * so a new enumerator needs its own case here, or it silently takes the value returned after the
 * switch.
 */
#include "platform/platform.hpp"

#include "build_settings.hpp"

namespace dravelle {

std::string_view link_role_name(LinkRole role) {
  switch (role) {
    case LinkRole::CompanionApp:
      return "companion_app";
    case LinkRole::ExerciseVideos:
      return "exercise_videos";
    case LinkRole::MakerIos:
      return "maker_ios";
    case LinkRole::MakerOther:
      return "maker_other";
    case LinkRole::FullEdition:
      return "full_edition";
    case LinkRole::DeviceLogin:
      return "device_login";
  }
  // Reached only by a value outside the enumerators; link_address() falls back to the same role,
  // so name and address still agree.
  return "full_edition";
}

std::string_view social_state_name(SocialState state) {
  switch (state) {
    case SocialState::Idle:
      return "IDLE";
    case SocialState::Waiting:
      return "WAITING";
    case SocialState::Authorised:
      return "AUTHORISED";
    case SocialState::Denied:
      return "DENIED";
    case SocialState::Failed:
      return "FAILED";
  }
  return "IDLE";
}

std::string_view link_address(LinkRole role) {
  switch (role) {
    case LinkRole::CompanionApp:
      return build::kLinkCompanionApp;
    case LinkRole::ExerciseVideos:
      return build::kLinkExerciseVideos;
    case LinkRole::MakerIos:
      return build::kLinkMakerIos;
    case LinkRole::MakerOther:
      return build::kLinkMakerOther;
    case LinkRole::FullEdition:
      return build::kLinkFullEdition;
    case LinkRole::DeviceLogin:
      return build::kLinkDeviceLogin;
  }
  return build::kLinkFullEdition;
}

std::string_view cue_name(Cue cue) {
  switch (cue) {
    case Cue::RestOver:
      return "rest_over";
  }
  return "rest_over";
}

}  // namespace dravelle
