#pragma once
// Small ASCII-only text helpers shared across the program. Header-only, so that
// any layer may use them without depending on the passes. Bytes 0x80-0xFF are
// never changed or folded: we do not know a file's code page.

#include <algorithm>
#include <string_view>

namespace quellor {

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A byte a URL's scheme may hold after its first letter ("http", "x-app+v1.2").
constexpr bool IsUrlSchemeByte(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '.' || c == '-';
}

constexpr char LowerAsciiChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return static_cast<unsigned char>(byte - 'A') < 26 ? static_cast<char>(byte + 0x20) : c;
}

// The value of an ASCII hex digit (either case), or -1.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAsciiChar(x) == LowerAsciiChar(y);
         });
}

constexpr bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

constexpr bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace quellor
