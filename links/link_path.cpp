#include "links/link_path.h"

#include <algorithm>

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A '%' not followed by two hex digits stands for itself, as browsers take it.
std::string DecodeEscapes(std::string_view raw) {
  if (raw.find('%') == std::string_view::npos) return std::string(raw);
  std::string name;
  name.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && i + 2 < raw.size()) {
      const int high = HexDigitValue(raw[i + 1]);
      const int low = HexDigitValue(raw[i + 2]);
      if (high >= 0 && low >= 0) {
        name.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    name.push_back(raw[i]);
  }
  return name;
}

}  // namespace

std::optional<LinkPath> ParseLinkPath(std::string_view value) {
  const std::optional<ByteRange> part = SitePathPart(value);
  if (!part) return std::nullopt;
  LinkPath path;
  const std::string_view text = value.substr(part->from, part->to - part->from);
  path.fromRoot = IsSeparator(text.front());
  path.wantsFolder = IsSeparator(text.back());
  path.hasBackslash = text.find('\\') != std::string_view::npos;
  path.segments.reserve(
      static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsSeparator)) + 1);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > start) {
      const std::string_view raw = text.substr(start, end - start);
      path.segments.push_back({DecodeEscapes(raw), {part->from + start, part->from + end}});
    }
    start = end + 1;
  }
  return path;
}

}  // namespace quellor
