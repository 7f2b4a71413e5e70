#include "rewrite/link_case.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "rewrite/ascii_lower.h"
#include "rewrite/link_values.h"

// Each pass works in place on the text it owns. That is safe because lowercasing
// keeps the length and the only bytes a pass adds (a missing closing quote or
// comma) go at the very end, after the scan is over.

namespace quellor {

namespace {

void LowerRange(std::string& text, std::size_t from, std::size_t to) {
  char* const base = text.data();
  LowerAsciiRangeWithin(base + from, base + to, base + text.size());
}

std::string LowerQuotedValues(std::string text, std::string_view keyword) {
  const std::string_view missing = ForEachQuotedValue(
      text, keyword, [&text](std::size_t from, std::size_t to) { LowerRange(text, from, to); });
  text.append(missing);
  return text;
}

}  // namespace

std::string LowerHrefValues(std::string text) {
  return LowerQuotedValues(std::move(text), kHrefKeyword);
}

std::string LowerSrcValues(std::string text) {
  return LowerQuotedValues(std::move(text), kSrcKeyword);
}

std::string LowerAddItemArgs(std::string text) {
  const std::string_view missing = ForEachAddItemArgument(
      text, [&text](std::size_t from, std::size_t to) { LowerRange(text, from, to); });
  text.append(missing);
  return text;
}

std::string ApplyPasses(std::string text, PassSelection passes) {
  if (passes.href) text = LowerHrefValues(std::move(text));
  if (passes.src) text = LowerSrcValues(std::move(text));
  if (passes.addItem) text = LowerAddItemArgs(std::move(text));
  return text;
}

}  // namespace quellor
