#include "rewrite/ascii_lower.h"

#include <gtest/gtest.h>

#include <string>

namespace quellor {
namespace {

TEST(AsciiLowerCase, ChangesOnlyTheTwentySixCapitals) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const std::string lowered = AsciiLowerCase(all);
  ASSERT_EQ(lowered.size(), 256u);
  for (int byte = 0; byte < 256; ++byte) {
    const int expected = (byte >= 'A' && byte <= 'Z') ? byte + 0x20 : byte;
    EXPECT_EQ(static_cast<unsigned char>(lowered[static_cast<std::size_t>(byte)]), expected)
        << "byte " << byte;
  }
  EXPECT_EQ(AsciiLowerCase(""), "");
}

// The in-place loop works in blocks: every start and length around them must
// change exactly the bytes of its range.
TEST(LowerAsciiRange, KeepsToItsRange) {
  const std::string source = "@AZ[\xC0\xDF`az{" + std::string(60, 'Q') + "\xFF\x80" + "Mixed Case";
  for (std::size_t from = 0; from < 20; ++from) {
    for (std::size_t to = from; to <= source.size(); ++to) {
      std::string text = source;
      LowerAsciiRange(text.data() + from, text.data() + to);
      const std::string expected = source.substr(0, from) +
                                   AsciiLowerCase(source.substr(from, to - from)) +
                                   source.substr(to);
      ASSERT_EQ(text, expected) << from << ".." << to;
    }
  }
}

// The passes lower short values as one block that may reach past the value,
// up to the end of the text: the bytes there must come back as they were.
TEST(AsciiLowerCase, ShortRangesInsideABufferKeepTheBytesAround) {
  const std::string source = std::string(40, 'X') + "\xC0\xDFQ";
  for (std::size_t from = 0; from <= source.size(); ++from) {
    for (std::size_t to = from; to <= source.size(); ++to) {
      std::string text = source;
      char* base = text.data();
      LowerAsciiRangeWithin(base + from, base + to, base + text.size());
      const std::string expected = source.substr(0, from) +
                                   AsciiLowerCase(source.substr(from, to - from)) +
                                   source.substr(to);
      ASSERT_EQ(text, expected) << from << ".." << to;
    }
  }
}

}  // namespace
}  // namespace quellor
