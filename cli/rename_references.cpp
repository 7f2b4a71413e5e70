// For now the references are the values the passes and the check look at
// (href=, src=, addItem() and the style sheets' url(...) and @import "...",
// which a rename must not break either; the computed names are string
// literals followed by a '+', wherever they stand: a literal that is no path
// names nothing, and one that is holds back more rather than less.

#include "cli/rename_references.h"

#include <algorithm>
#include <array>
#include <optional>

#include "links/link_scan.h"

namespace quellor {
namespace {

constexpr std::array<std::string_view, 17> kExtensions = {
    ".htm", ".html", ".shtml", ".shtm", ".stm", ".xhtml", ".asp", ".aspx", ".php",
    ".jsp", ".hta",  ".dwt",   ".lbi",  ".js",  ".css",   ".inc", ".tpl"};

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  return std::equal(end.begin(), end.end(), tail.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
    ++at;
  }
  return at;
}

bool FollowsPlus(std::string_view text, std::size_t quote) {
  std::size_t at = quote;
  while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) --at;
  return at > 0 && text[at - 1] == '+';
}

// The literal opening at text[open], up to its closing quote on the same line
// (a backslash escapes the next byte); npos when it does not close.
std::size_t ClosingQuote(std::string_view text, std::size_t open) {
  for (std::size_t at = open + 1; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == text[open]) {
      return at;
    } else if (text[at] == '\n') {
      return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

void AddComputed(std::string_view literal, std::vector<ComputedName>& computed) {
  const std::optional<LinkPath> path = ParseLinkPath(literal);
  if (!path) return;
  ComputedName name;
  name.fromRoot = path->fromRoot;
  for (const PathSegment& segment : path->segments) name.folders.push_back(segment.name);
  if (!path->wantsFolder && !name.folders.empty()) {
    name.namePrefix = name.folders.back();
    name.folders.pop_back();
  }
  computed.push_back(std::move(name));
}

// Literals that start a concatenation: followed by '+', not preceded by one.
std::vector<ComputedName> FindComputedNames(std::string_view text) {
  std::vector<ComputedName> computed;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\'' && text[at] != '"') continue;
    const std::size_t close = ClosingQuote(text, at);
    if (close == std::string_view::npos) continue;
    const std::size_t next = SkipBlanks(text, close + 1);
    if (next < text.size() && text[next] == '+' && !FollowsPlus(text, at)) {
      AddComputed(text.substr(at + 1, close - at - 1), computed);
    }
    at = close;
  }
  return computed;
}

// The value of url(...) or @import "..." starting at text[at]: inside its
// quotes, or between the parentheses without the blanks around it.
std::optional<ByteRange> StyleValueAt(std::string_view text, std::size_t at) {
  at = SkipBlanks(text, at);
  if (at >= text.size()) return std::nullopt;
  if (text[at] == '\'' || text[at] == '"') {
    const std::size_t close = ClosingQuote(text, at);
    if (close == std::string_view::npos) return std::nullopt;
    return ByteRange{at + 1, close};
  }
  std::size_t end = at;
  while (end < text.size() && text[end] != ')' && text[end] != ';' && text[end] != '\n') ++end;
  if (end == text.size() || text[end] != ')') return std::nullopt;
  std::size_t last = end;
  while (last > at && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return ByteRange{at, last};
}

std::vector<ByteRange> FindStyleValues(std::string_view text) {
  std::vector<ByteRange> values;
  for (const std::string_view keyword : {std::string_view("url("), std::string_view("@import")}) {
    for (std::size_t at = text.find(keyword); at != std::string_view::npos;
         at = text.find(keyword, at + 1)) {
      std::size_t start = at + keyword.size();
      // @import url(...) is the url( one.
      if (keyword == "@import" && text.substr(SkipBlanks(text, start), 4) == "url(") continue;
      if (const std::optional<ByteRange> value = StyleValueAt(text, start))
        values.push_back(*value);
    }
  }
  return values;
}

}  // namespace

bool MayHoldReferences(std::string_view fileName) {
  return std::any_of(kExtensions.begin(), kExtensions.end(), [fileName](std::string_view tail) {
    return EndsWithIgnoringCase(fileName, tail);
  });
}

TextReferences FindReferences(std::string_view text) {
  TextReferences found;
  std::vector<ByteRange> values = FindLinkValues(text);
  const std::vector<ByteRange> style = FindStyleValues(text);
  values.insert(values.end(), style.begin(), style.end());
  std::sort(values.begin(), values.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.from < b.from; });
  // A value inside another (url( in a quoted attribute's value) is taken once.
  std::size_t end = 0;
  for (const ByteRange& range : values) {
    if (range.from < end) continue;
    end = range.to;
    std::optional<LinkPath> path = ParseLinkPath(text.substr(range.from, range.to - range.from));
    if (path && !path->segments.empty()) found.references.push_back({range, std::move(*path)});
  }
  found.computed = FindComputedNames(text);
  return found;
}

std::string ReplaceValues(std::string_view text, const std::vector<NamingReference>& references,
                          const std::vector<std::string>& newValues) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t i = 0; i < references.size(); ++i) {
    if (newValues[i].empty()) continue;
    const ByteRange& value = references[i].value;
    out.append(text.substr(copied, value.from - copied));
    out += newValues[i];
    copied = value.to;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace quellor
