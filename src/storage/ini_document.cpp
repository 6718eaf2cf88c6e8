/*
 * Reads INI text into sections of ordered entries and writes those back as text. The parser moves
 * the text into a shared string and cuts lines out of it as views; each key goes through
 * section_named() and put(), which asks the section's KeyIndex for a position before the entry is
 * appended. Entries and index must therefore change together. Each section also tracks whether its
 * lines can be taken from the parsed text, from a buffer of its own, or must be rebuilt, and
 * serialised_pieces() rebuilds just the stale ones.
 */
#include "storage/ini_document.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <tuple>

namespace dravelle::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// A lone quote is both front and back, so two bytes are required; without that, the parser's
// size() - 2 would wrap.
bool is_quoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

bool has_line_breaking_byte(std::string_view text) {
  // The length 3 is given because a view made from the literal alone would end at the NUL and
  // leave it out of the search.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A value that the reader would otherwise change (trimmed blanks, a quoted form) is written in
// quotes, so that every stored text reads back as it was.
bool needs_quotes(std::string_view value) {
  // A stored "a" with its quotes goes out as ""a"", and the parser, which strips one pair, gives
  // "a" with its quotes back.
  return !value.empty() && (is_blank(value.front()) || is_blank(value.back()) || is_quoted(value));
}

void append_line(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  if (needs_quotes(value)) {
    out += '"';
    out += value;
    out += '"';
  } else {
    out += value;
  }
  out += '\n';
}

// The position that `key` spells in plain decimal (no sign, no leading zero), or nothing.
std::optional<std::size_t> position_of(std::string_view key) {
  // Nine digits cannot overflow the sum below. "07" is refused because position 7 is spelled "7";
  // accepting both would make two different keys one.
  if (key.empty() || key.size() > 9 || (key.front() == '0' && key.size() > 1)) return std::nullopt;
  std::size_t position = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    position = position * 10 + static_cast<std::size_t>(c - '0');
  }
  return position;
}

// Whether the `size` bytes at `a` and `b` are the same, for a few bytes: two loads of each.
bool same_short_text(const char* a, const char* b, std::size_t size) {
  const auto same = [a, b](std::size_t at, auto word) {
    decltype(word) x;
    decltype(word) y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  };
  // The two loads overlap when the size is no exact fit: nine bytes are compared as 0-7 and 1-8.
  // This covers up to 16 bytes; the middle of a longer text would go unread, so callers must stay
  // below that.
  if (size >= 8) return same(0, std::uint64_t{}) && same(size - 8, std::uint64_t{});
  if (size >= 4) return same(0, std::uint32_t{}) && same(size - 4, std::uint32_t{});
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  // Thirty-two plain ASCII bytes at a time: a whole file is checked at once.
  while (end - p >= 32) {
    std::uint64_t words[4];
    std::memcpy(words, p, sizeof words);
    // A byte outside ASCII has its top bit set, and the OR keeps that bit from any of the 32
    // bytes. The loop below then takes over for the rest of the text.
    if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0) break;
    p += 32;
  }
  while (p < end) {
    // Eight plain ASCII bytes at a time: the common case by far.
    if (end - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0x80 to 0xBF can't start a character, and 0xC0 and 0xC1 could start only overlong forms, so
    // two-byte leads begin at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    // Tested before any following byte is read, so a character cut off by the end of the text is
    // refused, not read past.
    if (end - p < length) return false;
    // The lead narrows the range of the second byte alone: E0 80 80 fails here because 0x80 is
    // below 0xA0.
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

Document Document::parse(std::string_view whole) {
  return parse_owned(std::string(whole));
}

Document Document::parse_owned(std::string&& whole) {
  Document document;
  // The text must reach its final place before any view is cut, since source_text points into it.
  // Copies of the document share the string, so their views hold as well.
  document.source_ = std::make_shared<const std::string>(std::move(whole));
  std::string_view text = *document.source_;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  // "[a]\nk=1" still yields k=1, but the document counts as damaged. An empty text does not.
  if (!text.empty() && text.back() != '\n') document.damaged_ = true;
  // Checked once over the whole text, a clean file's lines need no check of their own: lines
  // cut from valid UTF-8 at line breaks and blanks are valid UTF-8 too.
  const bool whole_clean = text.find('\0') == std::string_view::npos && is_valid_utf8(text);
  const bool any_cr = text.find('\r') != std::string_view::npos;

  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    std::string_view line = raw;
    // On a last line without a break, end + 1 would wrap to 0, nothing would be removed and the
    // loop would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // `raw` keeps the CR, so a CR LF line later differs from it in size and the section is written
    // anew with LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    line = trim(line);
    if (line.empty()) continue;
    if ((!whole_clean && (line.find('\0') != std::string_view::npos || !is_valid_utf8(line))) ||
        (any_cr && line.find('\r') != std::string_view::npos)) {
      document.damaged_ = true;
      if (line.front() == '[') current = nullptr;
      continue;
    }
    if (line.front() == '[') {
      // The line starts with '[', so one that ends in ']' has at least two bytes and size() - 2
      // cannot wrap. "[ a ]" names "a"; "[]" gives an empty name.
      const std::string_view name =
          line.back() == ']' ? trim(line.substr(1, line.size() - 2)) : std::string_view();
      if (name.empty()) {
        document.damaged_ = true;
        current = nullptr;
      } else {
        // Adding a section may move the others, but the pointer is replaced by this same call, so
        // no old one is used.
        current = &document.section_named(name);
        // A section's lines can stand for its text only while they follow one another.
        if (current->entries.empty() && current->text_state != Section::Text::Stale) {
          current->text_state = Section::Text::Source;
          // Empty, but its address matters: it marks the start of the next line, where the first
          // key line must begin to extend it.
          current->source_text = text.substr(0, 0);
        } else {
          current->forget_text();
        }
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view() : trim(line.substr(0, equals));
    if (key.empty() || current == nullptr) {
      document.damaged_ = true;
      continue;
    }
    std::string_view value = trim(line.substr(equals + 1));
    if (is_quoted(value)) value = value.substr(1, value.size() - 2);
    if (document.put(*current, key, value, true)) {
      // The parsed text holds both lines of the key while the entries hold one, so the slice can
      // no longer stand for them.
      document.had_duplicate_keys_ = true;
      current->forget_text();
    } else if (current->text_state == Section::Text::Source) {
      // The line as serialise() would write it, right after the section's lines so far.
      const std::string_view& lines = current->source_text;
      // "k = 1" fails: '=' is at 2 but the key has one byte, so it will be written as "k=1". A
      // removed pair of quotes fails on the line's size.
      const bool as_written = end != std::string_view::npos && raw.size() == line.size() &&
                              equals == key.size() && line.size() == equals + 1 + value.size() &&
                              !needs_quotes(value);
      // The line must start where the slice ends. A blank line between two keys breaks this; blank
      // lines after the last key do no harm. The added 1 takes in the line break.
      if (as_written && lines.data() + lines.size() == raw.data()) {
        current->source_text = std::string_view(lines.data(), lines.size() + raw.size() + 1);
      } else {
        current->forget_text();
      }
    }
  }
  return document;
}

// Although const, this fills the sections' mutable caches, so calls on one document must not run
// at the same time.
std::vector<std::string_view> Document::serialised_pieces() const {
  std::vector<std::string_view> pieces;
  pieces.reserve(sections_.size() * 3);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& section = sections_[i];
    if (section.text_state == Section::Text::Stale) {
      section.text.clear();
      for (const auto& [key, value] : section.entries) append_line(section.text, key, value);
      section.text_state = Section::Text::Own;
    }
    if (section.header.empty()) section.header = "[" + section.name + "]\n";
    if (i > 0) pieces.emplace_back("\n");
    pieces.emplace_back(section.header);
    pieces.emplace_back(section.text_state == Section::Text::Source
                            ? section.source_text
                            : std::string_view(section.text));
  }
  return pieces;
}

std::string Document::serialise() const {
  const std::vector<std::string_view> pieces = serialised_pieces();
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view piece : pieces) out += piece;
  return out;
}

std::uint32_t KeyIndex::hash(std::string_view key) {
  // FNV-1a: keys are short, mostly a few digits.
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  // A slot stores 32 bits, so the upper half is folded into the lower rather than thrown away.
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t KeyIndex::find(const Entries& entries, std::string_view key) const {
  if (positional_) {
    const auto position = position_of(key);
    return position && *position < entries.size() ? *position : kNone;
  }
  if (slots_.empty()) return kNone;
  const std::uint32_t h = hash(key);
  // The table's size is a power of two, so the mask does the work of a remainder. The probe ends
  // because at least half the slots are empty.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot slot = slots_[i];
    if (slot.position == 0) return kNone;
    if (slot.hash == h && entries[slot.position - 1].first == key) return slot.position - 1;
  }
}

// Does not look for the key: the caller must know it is absent and that a slot is free.
void KeyIndex::place(Slot slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot.hash & mask;
  while (slots_[i].position != 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

// At most half full, so that a miss ends soon. The hashes are kept, so growing reads no key.
void KeyIndex::grow(std::size_t count) {
  // Sixteen slots serve eight keys; the ninth needs 18 and doubles the table to 32.
  if (count * 2 <= slots_.size()) return;
  std::size_t size = slots_.empty() ? 16 : slots_.size();
  while (count * 2 > size) size *= 2;
  std::vector<Slot> old(size);
  // The new, empty table must be in slots_ before place() runs, which takes its mask from there.
  old.swap(slots_);
  for (const Slot slot : old) {
    if (slot.position != 0) place(slot);
  }
}

// A result equal to `next` means the key is already counted, so the caller must append its entry
// at once or index and entries fall out of step.
std::size_t KeyIndex::find_or_add(const Entries& entries, std::string_view key, std::size_t next) {
  if (positional_) {
    // The next day of a history, by far the most common key: no number read.
    if (count_ == next && key.size() == next_key_size_ && key.size() <= 9 &&
        same_short_text(key.data(), next_key_.data(), key.size())) {
      ++count_;
      advance_next_key();
      return next;
    }
    const auto position = position_of(key);
    // With three entries, "1" is found at 1 and "3" is the next to append, but "5" leaves a gap
    // and ends positional mode.
    if (position && *position <= next) {
      if (*position == next) {
        count_ = next + 1;
        set_next_key();
      }
      return *position;
    }
    positional_ = false;
    // The entries so far have no slots yet; they must be hashed before the new key is looked up
    // and added.
    index_all(entries);
  }
  // Growing replaces the table, so it comes before the mask and the slot reference are taken.
  grow(count_ + 1);
  const std::uint32_t h = hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.position == 0) {
      slot = Slot{static_cast<std::uint32_t>(next) + 1, h};
      ++count_;
      return next;
    }
    if (slot.hash == h && entries[slot.position - 1].first == key) return slot.position - 1;
  }
}

void KeyIndex::rebuild(const Entries& entries) {
  positional_ = true;
  for (std::size_t i = 0; i < entries.size() && positional_; ++i) {
    // A key that is no plain number gives nullopt, which equals no position. Once "0" is erased
    // from "0", "1", "2", the key "1" stands at 0 and the section turns to hashing.
    positional_ = position_of(entries[i].first) == i;
  }
  slots_.clear();
  count_ = entries.size();
  if (positional_) {
    set_next_key();
  } else {
    index_all(entries);
  }
}

// Adds one to the decimal text in place: "129" becomes "130", and "99" turns to "00" and then
// "100".
void KeyIndex::advance_next_key() {
  std::size_t i = next_key_size_;
  while (i > 0 && next_key_[i - 1] == '9') next_key_[--i] = '0';
  if (i > 0) {
    ++next_key_[i - 1];
    return;
  }
  // 9, 99, ...: one digit more.
  next_key_[0] = '1';
  next_key_[next_key_size_++] = '0';
}

void KeyIndex::set_next_key() {
  const auto result = std::to_chars(next_key_.data(), next_key_.data() + next_key_.size(), count_);
  next_key_size_ = static_cast<std::size_t>(result.ptr - next_key_.data());
}

void KeyIndex::index_all(const Entries& entries) {
  slots_.clear();
  count_ = 0;
  grow(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    place(Slot{static_cast<std::uint32_t>(i) + 1, hash(entries[i].first)});
  }
  count_ = entries.size();
}

// The pointer leads into the entries, so a later set() or erase_if() may leave it dangling.
const std::string* Document::find(std::string_view section, std::string_view key) const {
  const auto s = section_index_.find(section);
  if (s == section_index_.end()) return nullptr;
  const Section& found = sections_[s->second];
  const std::size_t k = found.index.find(found.entries, key);
  return k == KeyIndex::kNone ? nullptr : &found.entries[k].second;
}

bool Document::set(std::string_view section, std::string_view key, std::string_view value) {
  const auto storable_name = [](std::string_view name) {
    return !name.empty() && name == trim(name) && !has_line_breaking_byte(name);
  };
  // Each refused text would read back differently: key "a=b" with value "c" would return as key
  // "a" with value "b=c". All tests come before section_named(), so a refused call adds no empty
  // section.
  if (!storable_name(section) || section.find(']') != std::string_view::npos ||
      !storable_name(key) || key.front() == '[' || key.find('=') != std::string_view::npos ||
      has_line_breaking_byte(value)) {
    return false;
  }
  put(section_named(section), key, value);
  return true;
}

Document::Section& Document::section_named(std::string_view name) {
  const auto found = section_index_.find(name);
  if (found != section_index_.end()) return sections_[found->second];
  // The index keeps positions, not pointers, because sections_ moves its elements as it grows. The
  // size is read before the new section is appended.
  section_index_.emplace(std::string(name), sections_.size());
  Section& added = sections_.emplace_back();
  added.name = std::string(name);
  return added;
}

bool Document::put(Section& section, std::string_view key, std::string_view value, bool parsing) {
  const std::size_t next = section.entries.size();
  const std::size_t found = section.index.find_or_add(section.entries, key, next);
  if (found != next) {
    std::string& stored = section.entries[found].second;
    // Setting the value already there keeps the section's text, so the next save need not rebuild
    // it.
    if (stored != value) {
      stored.assign(value);
      section.forget_text();
    }
    return true;
  }
  section.entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                               std::forward_as_tuple(value));
  if (parsing) return false;  // the parser keeps the section's text
  if (section.text_state == Section::Text::Source) {
    // The slice can't grow, as other text may follow it in the source, so it is copied once and
    // later keys are appended to the copy.
    section.text = std::string(section.source_text);
    section.source_text = {};
    section.text_state = Section::Text::Own;
  }
  // A stale section gets no line here: serialised_pieces() writes all its entries anew.
  if (section.text_state == Section::Text::Own) append_line(section.text, key, value);
  return false;
}

}  // namespace dravelle::ini
