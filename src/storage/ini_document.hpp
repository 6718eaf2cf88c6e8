// A small strict INI codec: "[section]" lines, "key=value" lines and blank lines, nothing else.
// It keeps the order of sections and keys so that a rewrite changes only what was written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dravelle::ini {

/// Hashes std::string and std::string_view alike, so lookups by view allocate nothing.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

/// The keys of one section: positions in its entries, found by the key's text. Open addressing
/// over the entries themselves, so that a long history's tens of thousands of keys cost one
/// small array, not a node and a second copy of the key each. While every key is its own
/// position in plain decimal ("0", "1", ...), as a history's are, the key is the position and
/// no array is kept at all.
class KeyIndex {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  /// The position of `key` in `entries`, or kNone.
  [[nodiscard]] std::size_t find(const Entries& entries, std::string_view key) const;
  /// The position of `key` in `entries`; when it is not there, `next` (entries' size, the key's
  /// position once the caller appends it), with the key indexed there already.
  [[nodiscard]] std::size_t find_or_add(const Entries& entries, std::string_view key,
                                        std::size_t next);
  /// Indexes `entries` anew.
  void rebuild(const Entries& entries);

 private:
  struct Slot {
    std::uint32_t position = 0;  // position + 1; 0 is empty
    std::uint32_t hash = 0;
  };
  [[nodiscard]] static std::uint32_t hash(std::string_view key);
  void place(Slot slot);
  void grow(std::size_t count);
  void index_all(const Entries& entries);
  void set_next_key();
  void advance_next_key();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  bool positional_ = true;  // every key spells its position; slots_ is empty
  // While positional, the text of position count_: the key a history appends next.
  std::array<char, 16> next_key_{'0'};
  std::size_t next_key_size_ = 1;
};

/// A parsed INI text.
///
/// Reading rules: spaces and tabs around keys and values are trimmed, one pair of double quotes
/// around a value is removed, CR LF and LF both end a line, a leading UTF-8 byte order mark is
/// skipped, and of duplicate keys in a section the last one wins. A line it cannot parse (no
/// '=', an empty key, a bad "[section]", a NUL byte, a stray CR, invalid UTF-8, a key before any
/// section) is skipped and marks the document damaged; after a bad section line, the keys up to
/// the next good one are skipped too, since their section is unknown. A text that does not end
/// in a line break is damaged as well: it was probably cut short.
class Document {
 public:
  /// Parses `text`; never fails, see damaged().
  [[nodiscard]] static Document parse(std::string_view text);
  /// As above, keeping `text` itself rather than a copy.
  [[nodiscard]] static Document parse_owned(std::string&& text);

  /// The whole document as text: every section in order, LF line breaks.
  [[nodiscard]] std::string serialise() const;
  /// The same text in pieces, each valid until the document next changes: a save writes them
  /// without first copying them into one string.
  [[nodiscard]] std::vector<std::string_view> serialised_pieces() const;

  /// The value of `key` in `section`, or nullptr; allocates nothing.
  [[nodiscard]] const std::string* find(std::string_view section, std::string_view key) const;

  /// Sets `key` in `section`, adding either at the end when new. Returns false, changing
  /// nothing, when the names or the value cannot be stored (a line break, a NUL byte, an '=' or
  /// a leading '[' in a key, an empty name).
  bool set(std::string_view section, std::string_view key, std::string_view value);

  /// Whether any part of the text could not be read.
  [[nodiscard]] bool damaged() const { return damaged_; }

  /// Whether the text held a key twice in one section: all but the last value were dropped.
  [[nodiscard]] bool had_duplicate_keys() const { return had_duplicate_keys_; }

  /// Removes every entry for which `drop(section, key, value)` is true, in one pass.
  template <typename Drop>
  void erase_if(Drop&& drop) {
    for (Section& section : sections_) {
      const auto dropped = std::erase_if(section.entries, [&](const auto& entry) {
        return drop(section.name, entry.first, entry.second);
      });
      if (dropped == 0) continue;
      section.index.rebuild(section.entries);
      section.forget_text();
    }
  }

  /// Calls `visit(section, key, value)` for every entry, in order.
  template <typename Visit>
  void for_each(Visit&& visit) const {
    for (const Section& section : sections_) {
      for (const auto& [key, value] : section.entries) visit(section.name, key, value);
    }
  }

 private:
  struct Section {
    std::string name;
    KeyIndex::Entries entries;
    KeyIndex index;
    // The entries' lines as serialise() writes them, so that a save that adds a day to a long
    // history copies the text rather than writing it anew: the part of the parsed text that
    // holds them as written (Source), or a text of their own kept in step as keys are added
    // (Own); made again when a value is replaced or an entry goes (Stale).
    enum class Text { Own, Source, Stale };
    mutable Text text_state = Text::Own;
    mutable std::string_view source_text;
    mutable std::string text;
    mutable std::string header;  // "[name]\n", made at the first serialisation
    void forget_text() {
      text_state = Text::Stale;
      source_text = {};
      text = std::string();
    }
  };

  Section& section_named(std::string_view name);
  // True when the key was there already and its value is replaced.
  bool put(Section& section, std::string_view key, std::string_view value, bool parsing = false);

  std::shared_ptr<const std::string> source_;  // the parsed text, which Source texts point into
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> section_index_;
  bool damaged_ = false;
  bool had_duplicate_keys_ = false;
};

/// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text);

}  // namespace dravelle::ini
