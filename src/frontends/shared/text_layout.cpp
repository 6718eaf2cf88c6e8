/*
 * Turns a text into lines placed in layout units. A text is first cut at its "\r\n" breaks; a line
 * that fits the room at its anchor is placed as it is, and a longer one is wrapped at spaces and
 * then rebalanced by trying narrower widths. Wrapping sees fonts only through a measuring
 * callback, and no state is kept between calls.
 */
#include "frontends/shared/text_layout.hpp"

#include <algorithm>
#include <utility>

#include "frontends/shared/look.hpp"
#include "platform/layout_space.hpp"

namespace dravelle::frontend {

// The result has at least one line, so callers may use the first or divide by the count; "a\r\n"
// gives "a" and an empty line. The lines are views into `text`, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find("\r\n", start);
    if (at == std::string_view::npos) break;
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

double line_left(Align align, double x, double width) {
  return align == Align::Left ? x : x - width / 2;
}

namespace {

// A word of punctuation alone: ",", ":", "!?", ...
bool is_punctuation(std::string_view word) {
  // An empty word would pass this test too, so the caller checks for one first.
  return std::all_of(word.begin(), word.end(), [](char c) {
    return std::string_view(".,;:!?)]}%").find(c) != std::string_view::npos;
  });
}

}  // namespace

std::string wrap_words(std::string_view text, double max_width, const MeasureLine& measure) {
  std::string out;
  bool first_line = true;
  for (std::string_view paragraph : split_lines(text)) {
    std::string line;
    auto flush = [&] {
      // A flag, because `out` is still empty after an empty first line, which needs its break all
      // the same.
      if (!first_line) out += "\r\n";
      out += line;
      first_line = false;
      line.clear();
    };
    std::size_t i = 0;
    const auto next_word = [&] {
      std::size_t end = paragraph.find(' ', i);
      if (end == std::string_view::npos) end = paragraph.size();
      const std::string_view word = paragraph.substr(i, end - i);
      // After the last word this is one past the size, which ends the loop.
      i = end + 1;
      return word;
    };
    while (i <= paragraph.size()) {
      std::string word(next_word());
      if (word.empty()) continue;
      // Punctuation set apart by a space (" , ") stays with the word before it: no line starts
      // with it.
      for (std::size_t after = i; after <= paragraph.size();) {
        std::size_t end = paragraph.find(' ', after);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view mark = paragraph.substr(after, end - after);
        if (mark.empty() || !is_punctuation(mark)) break;
        word += ' ';
        word += mark;
        after = end + 1;
        i = after;
      }
      std::string candidate = line;
      if (!candidate.empty()) candidate += ' ';
      candidate += word;
      // A word wider than `max_width` is not cut: it gets a line of its own, which overflows.
      if (!line.empty() && measure(candidate) > max_width) {
        flush();
        line = std::move(word);
      } else {
        line = std::move(candidate);
      }
    }
    flush();
  }
  return out;
}

namespace {

double widest(std::string_view text, const MeasureLine& measure) {
  double most = 0;
  for (const std::string_view line : split_lines(text)) most = std::max(most, measure(line));
  return most;
}

}  // namespace

double room_for_line(Align align, double x) {
  const double right = kLayoutWidth - kTextMargin;
  if (align == Align::Left) return std::max(0.0, right - x);
  // A centred line grows both ways, so the nearer margin limits it: 100 units from one and 300
  // from the other leave 200.
  return std::max(0.0, 2 * std::min(x - kTextMargin, right - x));
}

void place_text(const TextCommand& text, const TextMetrics& metrics, std::vector<PlacedLine>& out) {
  out.clear();
  const double step = metrics.line_height(text.font);
  const double room = room_for_line(text.align, text.x);
  const MeasureLine measure = [&](std::string_view line) { return metrics.width(text.font, line); };
  const auto place = [&](std::string_view line, double width) {
    // The lines placed so far give the row, so wrapped parts and empty lines push later ones down.
    const double top = line_top(text.y, static_cast<int>(out.size()), step);
    out.push_back(PlacedLine{std::string(line), line_left(text.align, text.x, width), top, width});
  };
  for (const std::string_view line : split_lines(text.text)) {
    if (line.empty()) {
      place(line, 0);
      continue;
    }
    const double width = measure(line);
    if (width <= room) {
      place(line, width);
      continue;
    }
    // As few lines as fit, and of even length: the narrowest break that needs no more lines than
    // the widest, so that no word is left alone on a line of its own.
    std::string wrapped = wrap_words(line, room, measure);
    const std::size_t count = split_lines(wrapped).size();
    // With a room of 600 and two lines, the search runs between 300 and 600; a single unbreakable
    // word gives equal bounds and skips it.
    double low = room / static_cast<double>(count);
    double high = room;
    while (high - low > 4) {
      const double mid = (low + high) / 2;
      std::string tighter = wrap_words(line, mid, measure);
      // The count alone is not enough, since an overlong word can stick out without adding a line.
      if (split_lines(tighter).size() == count && widest(tighter, measure) <= mid) {
        high = mid;
        wrapped = std::move(tighter);
      } else {
        low = mid;
      }
    }
    for (const std::string_view part : split_lines(wrapped)) place(part, measure(part));
  }
}

}  // namespace dravelle::frontend
