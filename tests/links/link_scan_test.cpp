// The checker must see exactly the values the passes lower: same keywords, quote
// kinds, NUL rule and missing closing marks.

#include "links/link_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewrite/link_case.h"
#include "tests/rewrite/test_text.h"

namespace quellor {
namespace {

using test::operator""_b;

std::vector<std::string> Values(const std::string& text) {
  std::vector<std::string> values;
  for (const ByteRange& link : FindLinkValues(text)) {
    values.push_back(text.substr(link.from, link.to - link.from));
  }
  return values;
}

TEST(LinkScan, FindsTheValuesThePassesLower) {
  const struct {
    std::string text;
    std::vector<std::string> values;
  } cases[] = {
      {R"(<a href="A.htm"><img src='B.gif'>)", {"A.htm", "B.gif"}},
      {R"(HREF="A" href =  "B" href=C src="")", {""}},
      {R"(<img data-src="X" lowsrc='Y'>)", {"X", "Y"}},
      {R"(href="it's" href='say "hi"')", {"it's", R"(say "hi")"}},
      {"href=\"A\"\0href=\"B\""_b, {"A"}},
      {"href=\"A\0B\" x"_b, {"A\0B\" x"_b}},  // a NUL before the closing quote
      {R"(x href="Open to the end)", {"Open to the end"}},
      // addItem(: the second argument when it is one plain quoted string.
      {R"(m.addItem("Home", "Index.HTM", "");)", {"Index.HTM"}},
      {"addItem(a,\t'B.htm' \n,c)", {"B.htm"}},
      {R"(addItem(a, link, c) addItem(a, "x" + y, c) addItem(a, "x', c))", {}},
      {R"(addItem(a, "B.htm")", {"B.htm"}},  // no closing comma: to the end
      {R"(addItem(a, "B.htm"))", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Values(c.text), c.values) << ::testing::PrintToString(c.text);
  }
}

TEST(LinkScan, EveryLinkValueIsWhatThePassesChange) {
  // Over the values found, all-capital text, the passes lower exactly them.
  const std::string text = R"(A href="B" C src='D' E addItem(F, "G", H) I href=J)";
  std::string expected = text;
  for (const ByteRange& link : FindLinkValues(text)) {
    for (std::size_t i = link.from; i < link.to; ++i)
      expected[i] = static_cast<char>(expected[i] + 32);
  }
  EXPECT_EQ(ApplyPasses(text, PassSelection{}), expected);
}

TEST(LinkScan, PositionsCountLineFeedsAndBytes) {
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
