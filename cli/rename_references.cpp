// For now the references are the values the passes and the check look at
// (href=, src=, addItem() and the style sheets' url(...) and @import "...",
// which a rename must not break either; the computed names are string
// literals followed by a '+', wherever they stand: a literal that is no path
// names nothing, and one that is holds back more rather than less.

#include "cli/rename_references.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <optional>

#include "links/link_scan.h"
#include "rewrite/text_primitives.h"

namespace quellor {
namespace {

// Markup first: the rest are scripts and style sheets.
constexpr std::array<std::string_view, 17> kExtensions = {
    ".htm", ".html", ".shtml", ".shtm", ".stm", ".xhtml", ".asp", ".aspx", ".php",
    ".jsp", ".hta",  ".dwt",   ".lbi",  ".inc", ".tpl",   ".js",  ".css"};
constexpr std::size_t kMarkupExtensions = 15;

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

bool IsMarkup(std::string_view fileName) {
  return std::any_of(
      kExtensions.begin(), kExtensions.begin() + kMarkupExtensions,
      [fileName](std::string_view tail) { return EndsWithIgnoringCase(fileName, tail); });
}

// Where lower (the text with its ASCII letters lowered) has head at or after
// from; npos when nowhere.
std::size_t FindFrom(std::string_view lower, std::string_view head, std::size_t from) {
  return from >= lower.size() ? std::string_view::npos : lower.find(head, from);
}

// The HTML comments of a page, script and style elements passed over whole.
std::vector<ByteRange> CommentRanges(std::string_view text) {
  const std::string lower = AsciiLowerCase(text);
  std::vector<ByteRange> comments;
  std::size_t at = 0;
  while (at < lower.size()) {
    const std::size_t comment = FindFrom(lower, "<!--", at);
    const std::size_t script = FindFrom(lower, "<script", at);
    const std::size_t style = FindFrom(lower, "<style", at);
    const std::size_t element = std::min(script, style);
    if (comment == std::string_view::npos && element == std::string_view::npos) break;
    if (comment < element && lower.compare(comment + 4, 1, "#") == 0) {
      at = comment + 4;  // a server-side include: its paths are the server's to read
    } else if (comment < element) {
      const std::size_t end = FindFrom(lower, "-->", comment + 4);
      const std::size_t to = end == std::string_view::npos ? lower.size() : end + 3;
      comments.push_back({comment, to});
      at = to;
    } else {
      const std::size_t end =
          FindFrom(lower, element == script ? "</script" : "</style", element + 1);
      at = end == std::string_view::npos ? lower.size() : end + 2;
    }
  }
  return comments;
}

bool Inside(const std::vector<ByteRange>& ranges, std::size_t offset) {
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), offset,
                       [](std::size_t at, const ByteRange& r) { return at < r.from; });
  return after != ranges.begin() && offset < std::prev(after)->to;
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
std::vector<ComputedName> FindComputedNames(std::string_view text,
                                            const std::vector<ByteRange>& comments) {
  std::vector<ComputedName> computed;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\'' && text[at] != '"') continue;
    const std::size_t close = ClosingQuote(text, at);
    if (close == std::string_view::npos) continue;
    const std::size_t next = SkipBlanks(text, close + 1);
    if (next < text.size() && text[next] == '+' && !FollowsPlus(text, at) &&
        !Inside(comments, at)) {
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
  // In a style attribute the quotes may be character references.
  for (const std::string_view quote : {"&quot;", "&#34;", "&#39;", "&apos;"}) {
    if (text.substr(at, quote.size()) != quote) continue;
    const std::size_t close = text.find(quote, at + quote.size());
    if (close == std::string_view::npos) return std::nullopt;
    return ByteRange{at + quote.size(), close};
  }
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

constexpr std::array<bool, 256> PathBytes() {
  std::array<bool, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    bytes[c] =
        c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  }
  for (const char c : std::string_view("./\\-_~%&#;?:@$!"))
    bytes[static_cast<unsigned char>(c)] = true;
  return bytes;
}
constexpr std::array<bool, 256> kPathBytes = PathBytes();

bool IsPathByte(char c) { return kPathBytes[static_cast<unsigned char>(c)]; }

// Character references a browser decodes in attribute values: &amp; and the
// numeric forms of '&', the ones a file name holds.
std::string DecodeAmpersands(std::string_view text) {
  std::string decoded(text);
  for (const std::string_view entity : {"&amp;", "&#38;", "&#x26;", "&#X26;"}) {
    for (std::size_t at = decoded.find(entity); at != std::string::npos;
         at = decoded.find(entity, at + 1)) {
      decoded.replace(at, entity.size(), "&");
    }
  }
  return decoded;
}

void AddMention(std::string_view token, std::vector<LinkPath>& mentions) {
  // Only what looks like a path: a name with an extension, or names joined by '/'.
  if (std::none_of(token.begin(), token.end(),
                   [](char c) { return c == '.' || c == '/' || c == '\\'; })) {
    return;
  }
  const std::string decoded = DecodeAmpersands(token);
  std::optional<LinkPath> path = ParseLinkPath(decoded);
  if (path && !path->segments.empty()) mentions.push_back(std::move(*path));
}

// Every quoted string, every run of path bytes, and every candidate of a
// srcset-like list, outside the carried values and the comments.
std::vector<LinkPath> FindMentions(std::string_view text, const std::vector<ByteRange>& carried,
                                   const std::vector<ByteRange>& comments) {
  std::vector<ByteRange> skipped = carried;
  skipped.insert(skipped.end(), comments.begin(), comments.end());
  std::sort(skipped.begin(), skipped.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.from < b.from; });
  std::vector<LinkPath> mentions;
  std::size_t next = 0;  // the first skipped range that does not end before at
  for (std::size_t at = 0; at < text.size();) {
    while (next < skipped.size() && skipped[next].to <= at) ++next;
    if (next < skipped.size() && skipped[next].from <= at) {
      at = skipped[next].to;
      continue;
    }
    const std::size_t limit = next < skipped.size() ? skipped[next].from : text.size();
    if (text[at] == '\'' || text[at] == '"') {
      const std::size_t close = ClosingQuote(text, at);
      if (close != std::string_view::npos && !Inside(carried, at + 1)) {
        AddMention(text.substr(at + 1, close - at - 1), mentions);
      }
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < limit && IsPathByte(text[end])) ++end;
    if (end == at) {
      ++at;
      continue;
    }
    AddMention(text.substr(at, end - at), mentions);
    at = end;
  }
  return mentions;
}

// The href of the page's first <base> tag, in any case, quoted or not.
std::optional<ByteRange> BaseValue(std::string_view text) {
  const std::string lower = AsciiLowerCase(text);
  for (std::size_t tag = lower.find("<base"); tag != std::string::npos;
       tag = lower.find("<base", tag + 1)) {
    if (tag + 5 < lower.size() && std::isalpha(static_cast<unsigned char>(lower[tag + 5])))
      continue;
    const std::size_t end = std::min(lower.find('>', tag), lower.size());
    const std::size_t href = lower.find("href", tag);
    if (href >= end) return std::nullopt;
    std::size_t at = SkipBlanks(lower, href + 4);
    if (at >= end || lower[at] != '=') return std::nullopt;
    at = SkipBlanks(lower, at + 1);
    if (at < end && (lower[at] == '"' || lower[at] == '\'')) {
      const std::size_t close = lower.find(lower[at], at + 1);
      if (close == std::string::npos || close > end) return std::nullopt;
      return ByteRange{at + 1, close};
    }
    std::size_t stop = at;
    while (stop < end && lower[stop] != ' ' && lower[stop] != '\t' && lower[stop] != '\n') ++stop;
    return ByteRange{at, stop};
  }
  return std::nullopt;
}

}  // namespace

bool MayHoldReferences(std::string_view fileName) {
  return std::any_of(kExtensions.begin(), kExtensions.end(), [fileName](std::string_view tail) {
    return EndsWithIgnoringCase(fileName, tail);
  });
}

TextReferences FindReferences(std::string_view text, std::string_view fileName) {
  TextReferences found;
  const std::vector<ByteRange> comments =
      IsMarkup(fileName) ? CommentRanges(text) : std::vector<ByteRange>();
  std::vector<ByteRange> values = FindLinkValues(text);
  const std::vector<ByteRange> style = FindStyleValues(text);
  values.insert(values.end(), style.begin(), style.end());
  std::sort(values.begin(), values.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.from < b.from; });
  // A value inside another (url( in a quoted attribute's value) is taken once.
  std::size_t end = 0;
  for (const ByteRange& range : values) {
    if (range.from < end || Inside(comments, range.from)) continue;
    end = range.to;
    std::optional<LinkPath> path = ParseLinkPath(text.substr(range.from, range.to - range.from));
    if (path && !path->segments.empty()) found.references.push_back({range, std::move(*path)});
  }
  found.computed = FindComputedNames(text, comments);
  std::vector<ByteRange> carried;
  for (const NamingReference& reference : found.references) carried.push_back(reference.value);
  if (const std::optional<ByteRange> base = IsMarkup(fileName) ? BaseValue(text) : std::nullopt) {
    found.base = ParseLinkPath(text.substr(base->from, base->to - base->from));
    for (std::size_t i = 0; i < found.references.size(); ++i) {
      if (found.references[i].value.from == base->from) found.baseIndex = i;
    }
  }
  found.mentions = FindMentions(text, carried, comments);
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
