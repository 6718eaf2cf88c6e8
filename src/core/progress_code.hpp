// The user's place in the programme: three digits H (level 1-8), T (stage 1-3) and
// U (difficulty 1 easy, 2 normal, 3 hard). 72 codes are valid, 111 to 833.
#pragma once

namespace dravelle {

/// A progress code; it may hold an invalid value read from a changed save file.
class ProgressCode {
 public:
  constexpr ProgressCode() = default;
  constexpr explicit ProgressCode(int value) : value_(value) {}

  [[nodiscard]] constexpr int value() const { return value_; }
  /// Digit H; meaningful only for a valid code.
  [[nodiscard]] constexpr int level() const { return value_ / 100; }
  /// Digit T; meaningful only for a valid code.
  [[nodiscard]] constexpr int stage() const { return value_ / 10 % 10; }
  /// Digit U; meaningful only for a valid code.
  [[nodiscard]] constexpr int difficulty() const { return value_ % 10; }

  /// One of the 72 codes of the programme.
  [[nodiscard]] constexpr bool is_valid() const {
    return value_ >= 111 && value_ <= 833 && level() >= 1 && level() <= 8 && stage() >= 1 &&
           stage() <= 3 && difficulty() >= 1 && difficulty() <= 3;
  }

  /// The code of the given digits.
  [[nodiscard]] static constexpr ProgressCode of(int level, int stage, int difficulty) {
    return ProgressCode(level * 100 + stage * 10 + difficulty);
  }
  [[nodiscard]] constexpr ProgressCode with_level(int level) const {
    return of(level, stage(), difficulty());
  }
  [[nodiscard]] constexpr ProgressCode with_difficulty(int difficulty) const {
    return of(level(), stage(), difficulty);
  }

  friend constexpr bool operator==(ProgressCode, ProgressCode) = default;

 private:
  int value_ = 111;
};

/// The code of a fresh install.
inline constexpr ProgressCode kFirstCode{111};

}  // namespace dravelle
