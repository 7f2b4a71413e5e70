#include "rewrite/link_target.h"

#include <algorithm>

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

// Browsers drop this white space around a URL before they look at it, so a
// link written as href=" http://x/" still goes outside the site.
bool IsUrlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// What templates and server code are written with: '<%= x %>', '{{ x }}', '${x}'.
bool IsServerCodeByte(char c) { return c == '<' || c == '>' || c == '{'; }

bool StartsWithScheme(std::string_view value) {
  if (value.empty() || !IsAsciiLetter(value.front())) return false;
  std::size_t i = 1;
  while (i < value.size() && IsUrlSchemeByte(value[i])) ++i;
  return i < value.size() && value[i] == ':';
}

// "\\host" is "//host" to a browser, which reads a backslash as a slash.
bool StartsWithTwoSlashes(std::string_view value) {
  const auto isSlash = [](char c) { return c == '/' || c == '\\'; };
  return value.size() >= 2 && isSlash(value[0]) && isSlash(value[1]);
}

}  // namespace

std::optional<ByteRange> SitePathPart(std::string_view value) {
  std::size_t from = 0;
  std::size_t to = value.size();
  while (from < to && IsUrlSpace(value[from])) ++from;
  while (to > from && IsUrlSpace(value[to - 1])) --to;
  const std::string_view link = value.substr(from, to - from);
  if (link.empty() || link.front() == '#' || StartsWithTwoSlashes(link) || StartsWithScheme(link)) {
    return std::nullopt;
  }
  // One pass over the bytes (this runs for every value of every page).
  std::size_t pathEnd = link.size();
  for (std::size_t i = 0; i < pathEnd; ++i) {
    const char c = link[i];
    if (IsServerCodeByte(c)) return std::nullopt;
    if (c == '?' || c == '#') pathEnd = i;
  }
  if (pathEnd == 0) return std::nullopt;  // only a query: this same page
  return ByteRange{from, from + pathEnd};
}

}  // namespace quellor
