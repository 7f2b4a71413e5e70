#include "links/text_position.h"

#include "rewrite/byte_search.h"

namespace quellor {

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
