#include "links/text_position.h"

#include <gtest/gtest.h>

#include <string>

namespace quellor {
namespace {

TEST(TextPosition, PositionsCountLineFeedsAndBytes) {
  const std::string text = "ab\ncd\r\n\xC3\xA9x\n\nz";
  PositionCounter positions(text);
  const struct {
    std::size_t offset;
    std::size_t line;
    std::size_t column;
  } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {5, 2, 3}, {9, 3, 3}, {11, 4, 1}, {12, 5, 1}};
  for (const auto& c : cases) {
    const TextPosition at = positions.At(c.offset);
    EXPECT_EQ(at.line, c.line) << c.offset;
    EXPECT_EQ(at.column, c.column) << c.offset;
  }
}

}  // namespace
}  // namespace quellor
