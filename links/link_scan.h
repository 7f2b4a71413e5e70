#pragma once
// The link values the passes lower, found by their own scanning rules: quoted
// href= and src= values, and the second argument of addItem( when it is one
// plain quoted string (then the string inside its quotes). The link model
// (reference_scan.h) finds every reference a browser requests; this is only
// what the conversion changes. Also: line and column of a byte offset.

#include <cstddef>
#include <string_view>
#include <vector>

#include "rewrite/link_target.h"

namespace quellor {

// In text order; a value's bytes are [from, to) of the text.
std::vector<ByteRange> FindLinkValues(std::string_view text);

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
