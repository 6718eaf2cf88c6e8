#include "frontends/shared/text_layout.hpp"

namespace dravelle::frontend {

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

std::string wrap_words(std::string_view text, double max_width, const MeasureLine& measure) {
  std::string out;
  bool first_line = true;
  for (std::string_view paragraph : split_lines(text)) {
    std::string line;
    auto flush = [&] {
      if (!first_line) out += "\r\n";
      out += line;
      first_line = false;
      line.clear();
    };
    std::size_t i = 0;
    while (i <= paragraph.size()) {
      std::size_t end = paragraph.find(' ', i);
      if (end == std::string_view::npos) end = paragraph.size();
      const std::string_view word = paragraph.substr(i, end - i);
      i = end + 1;
      if (word.empty()) continue;
      const std::string candidate =
          line.empty() ? std::string(word) : line + " " + std::string(word);
      if (!line.empty() && measure(candidate) > max_width) {
        flush();
        line = std::string(word);
      } else {
        line = candidate;
      }
    }
    flush();
  }
  return out;
}

}  // namespace dravelle::frontend
