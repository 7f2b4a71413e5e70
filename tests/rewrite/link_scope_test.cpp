// --links=local: only the part of a value that names a file of the site is
// lowered; everything that is not such a path keeps its bytes.

#include <gtest/gtest.h>

#include <string>

#include "rewrite/link_case.h"
#include "tests/rewrite/test_text.h"

namespace quellor {
namespace {

using test::operator""_b;

std::string Local(const std::string& text) {
  PassSelection passes;
  passes.links = LinkScope::kLocal;
  return ApplyPasses(text, passes);
}

TEST(LinkScope, LocalLowersOnlySitePathsBeforeQueryAndFragment) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {R"(href="Pages/A.HTM?Q=X#Top")", R"(href="pages/a.htm?Q=X#Top")"},
      {R"(src='/Img/%4A.GIF')", R"(src='/img/%4a.gif')"},
      {R"(href="HTTP://Example.COM/X.htm")", R"(href="HTTP://Example.COM/X.htm")"},
      {R"(href="mailto:Ann@Example.COM")", R"(href="mailto:Ann@Example.COM")"},
      {R"x(href="javascript:Go('A.HTM')")x", R"x(href="javascript:Go('A.HTM')")x"},
      {R"(src="data:image/gif;base64,R0lGODlhAQAB")",
       R"(src="data:image/gif;base64,R0lGODlhAQAB")"},
      {R"(src="//CDN.Example.COM/A.JS")", R"(src="//CDN.Example.COM/A.JS")"},
      {R"(href="#Top" href="?Page=2")", R"(href="#Top" href="?Page=2")"},
      {R"(href="{{URL}}" href="<%=Link%>")", R"(href="{{URL}}" href="<%=Link%>")"},
      {R"(addItem("X", "Pages/A.HTM#B", "Y"))", R"(addItem("X", "pages/a.htm#B", "Y"))"},
      {R"(addItem("X", "HTTP://A.COM/", "Y"))", R"(addItem("X", "HTTP://A.COM/", "Y"))"},
      {R"(addItem("X", Base + "A.HTM", "Y"))", R"(addItem("X", Base + "A.HTM", "Y"))"},
      // Script code that the keyword scan takes for a value: a quote of either
      // kind, a concatenation, a template or server code is no path.
      {R"(document.write('<script src="' + gaJsHost + 'Google.JS">');)",
       R"(document.write('<script src="' + gaJsHost + 'Google.JS">');)"},
      {R"(x.src='" + opts.iframeSrc + "';)", R"(x.src='" + opts.iframeSrc + "';)"},
      {R"(src="It's.GIF" href='Say "Hi".HTM')", R"(src="It's.GIF" href='Say "Hi".HTM')"},
      {"src=\"${Base}/A.GIF\" href=\"A{{B}}.HTM\" href=\"<%=Root%>/A.HTM\"",
       "src=\"${Base}/A.GIF\" href=\"A{{B}}.HTM\" href=\"<%=Root%>/A.HTM\""},
      // The closing marks a text lacks are still added, as with --links=all, and a
      // NUL before the closing quote still makes the value run to the end (where,
      // holding the later quotes, it is no path and keeps its bytes).
      {R"(href="A.HTM)", R"(href="a.htm")"},
      {"addItem(X", "addItem(X,,"},
      {"href=\"A\0B\"\0href=\"C\""_b, "href=\"A\0B\"\0href=\"C\"\""_b},
      {"href=\"A\0B"_b, "href=\"a\0b\""_b},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Local(c.input), c.expected) << ::testing::PrintToString(c.input);
  }
}

}  // namespace
}  // namespace quellor
