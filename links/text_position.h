#pragma once
// Line and column of byte offsets in a text, as findings are reported.

#include <cstddef>
#include <string_view>

namespace quellor {

// 1-based line (1 + the LF bytes before it) and column (1 + the bytes since the
// last LF) of a byte offset.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Positions of increasing offsets in one walk over the text.
class PositionCounter {
 public:
  explicit PositionCounter(std::string_view text) : text_(text) {}
  // offset must not be less than the one asked before.
  TextPosition At(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t counted_ = 0;  // LFs before counted_ are in line_
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

}  // namespace quellor
