#pragma once
// Where the passes find the link values they lower, shared with the link checker
// so that both always agree on what a link is. A value is [from, to) of the text.
// Each scan returns what the text lacks at its very end for its last value to be
// closed (a quote, one or two commas), or nothing; the passes add it.

#include <cstddef>
#include <string_view>

#include "rewrite/byte_search.h"

namespace quellor {

inline constexpr std::string_view kHrefKeyword = "href=";
inline constexpr std::string_view kSrcKeyword = "src=";
inline constexpr std::string_view kAddItemKeyword = "addItem(";
// Calls visit(from, to) for every value quoted right after keyword, in text order.
// Only the bytes before the first NUL are searched, but a value without its
// closing quote runs to the very end of the text.
template <typename Visit>
std::string_view ForEachQuotedValue(std::string_view text, std::string_view keyword,
                                    Visit&& visit) {
  const char* const base = text.data();
  const char* const searchEnd = FindByte(base, base + text.size(), '\0');
  const char* rest = base;
  while (true) {
    const char* match = FindKeyword(rest, searchEnd, keyword);
    if (match == searchEnd) return {};
    const char* afterKeyword = match + keyword.size();
    // Unquoted values (href=page.htm, img.src=Pics[i];) are left as they are:
    // lowering up to some guessed end would change script code. Only the
    // keyword is passed over. A NUL or the end of the text lands here too.
    if (afterKeyword == searchEnd || (*afterKeyword != '"' && *afterKeyword != '\'')) {
      rest = afterKeyword;
      continue;
    }
    const char* valueBegin = afterKeyword + 1;
    const char* closing = FindByte(valueBegin, searchEnd, *afterKeyword);
    const auto from = static_cast<std::size_t>(valueBegin - base);
    if (closing == searchEnd) {
      // No closing quote in the searchable part: the value is all the rest.
      visit(from, text.size());
      return *afterKeyword == '"' ? std::string_view("\"") : std::string_view("'");
    }
    visit(from, static_cast<std::size_t>(closing - base));
    rest = closing + 1;
  }
}

// Calls visit(from, to) for the second argument of every addItem( call: the
// bytes between the first and the second comma after the keyword.
template <typename Visit>
std::string_view ForEachAddItemArgument(std::string_view text, Visit&& visit) {
  const char* const base = text.data();
  const char* const searchEnd = FindByte(base, base + text.size(), '\0');
  const char* rest = base;
  while (true) {
    const char* match = FindKeyword(rest, searchEnd, kAddItemKeyword);
    if (match == searchEnd) return {};
    // The keyword holds no comma, so the first comma after the match is the
    // one after the first argument.
    const char* firstComma = FindByte(match + kAddItemKeyword.size(), searchEnd, ',');
    // The first argument runs to the end; both commas are missing.
    if (firstComma == searchEnd) return ",,";
    const char* argBegin = firstComma + 1;
    const char* secondComma = FindByte(argBegin, searchEnd, ',');
    const auto from = static_cast<std::size_t>(argBegin - base);
    if (secondComma == searchEnd) {
      visit(from, text.size());
      return ",";
    }
    visit(from, static_cast<std::size_t>(secondComma - base));
    rest = secondComma + 1;
  }
}

}  // namespace quellor
