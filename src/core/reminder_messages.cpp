/*
 * Keeps the reminder sentences in a compile-time table and hands out a read-only view of it,
 * leaving the choice of sentence to the caller.
 */
#include "core/reminder_messages.hpp"

#include <array>

namespace dravelle {
namespace {

// One line each, short enough for a notification banner; UTF-8 with typographic apostrophes.
constexpr std::array<std::string_view, 16> kMessages{
    "Every strong finish starts with a plan.",      "Small efforts, repeated, become big results.",
    "Keep going; progress hides in the hard days.", "Discipline is choosing what you want most.",
    "Today’s effort is tomorrow’s strength.",       "Ready your body and the rest will follow.",
    "Results come to those who show up.",           "A hard set done is a hard set behind you.",
    "Character is built one rep at a time.",        "You don’t need perfect, you need steady.",
    "Prepare well and the work feels lighter.",     "Strength grows where comfort ends.",
    "Stay patient; the results are on their way.",  "Effort now is pride later.",
    "Every rep you finish is a promise kept.",      "Your legs are ready, let’s get moving!",
};

}  // namespace

// The span refers to static storage, so it stays valid for the whole run. The array size is fixed:
// a shorter list would still compile and leave empty sentences at the end.
std::span<const std::string_view> reminder_messages() {
  return kMessages;
}

}  // namespace dravelle
