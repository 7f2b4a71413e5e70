#include "links/link_scan.h"

#include <algorithm>

#include "rewrite/byte_search.h"
#include "rewrite/link_values.h"

namespace quellor {

std::vector<ByteRange> FindLinkValues(std::string_view text) {
  std::vector<ByteRange> links;
  const auto add = [&links](std::size_t from, std::size_t to) { links.push_back({from, to}); };
  ForEachQuotedValue(text, kHrefKeyword, add);
  ForEachQuotedValue(text, kSrcKeyword, add);
  ForEachAddItemArgument(text, [&](std::size_t from, std::size_t to) {
    if (const auto inside = PlainQuotedString(text.substr(from, to - from))) {
      add(from + inside->from, from + inside->to);
    }
  });
  const auto before = [](const ByteRange& a, const ByteRange& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  };
  const auto same = [](const ByteRange& a, const ByteRange& b) {
    return a.from == b.from && a.to == b.to;
  };
  std::sort(links.begin(), links.end(), before);
  links.erase(std::unique(links.begin(), links.end(), same), links.end());
  return links;
}

TextPosition PositionCounter::At(std::size_t offset) {
  const char* const base = text_.data();
  const char* const end = base + offset;
  for (const char* p = base + counted_;;) {
    p = FindByte(p, end, '\n');
    if (p == end) break;
    ++line_;
    lineStart_ = static_cast<std::size_t>(p - base) + 1;
    ++p;
  }
  counted_ = offset;
  return {line_, offset - lineStart_ + 1};
}

}  // namespace quellor
