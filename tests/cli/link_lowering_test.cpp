// --links=local: the path part of the references the passes are named after is
// lowered, in the value's own form; not a byte outside them changes.

#include "cli/convert/link_lowering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor {
namespace {

using namespace std::string_literals;

struct LoweringCase {
  std::string input;
  std::string expected;
};

void ExpectLowered(FileKind kind, PassSelection passes, const std::vector<LoweringCase>& cases) {
  for (const LoweringCase& c : cases) {
    EXPECT_EQ(LowerLocalLinks(c.input, kind, passes), c.expected)
        << ::testing::PrintToString(c.input);
  }
}

TEST(LocalLinks, AttributesInEveryFormWithQueryAndFragmentKept) {
  ExpectLowered(
      FileKind::kPage, {},
      {
          {R"(<a href="Pages/A.HTM?Q=X#Top">)", R"(<a href="pages/a.htm?Q=X#Top">)"},
          {"<A HREF = \"Pages/B.HTM\"><IMG SRC=Images/C.JPG BORDER=0>",
           "<A HREF = \"pages/b.htm\"><IMG SRC=images/c.jpg BORDER=0>"},
          {R"(<img LowSrc='L.GIF' DYNSRC=D.AVI src="/Img/%4A.GIF">)",
           R"(<img LowSrc='l.gif' DYNSRC=d.avi src="/img/%4a.gif">)"},
          {R"(<a href=" Pages/A.HTM ">)", R"(<a href=" pages/a.htm ">)"},
          {"<a href=\"Dir/\r\nPage.HTM\">", "<a href=\"dir/\r\npage.htm\">"},
          {"<a href=\"\xCD\xEE\xE2\xEE\xF1\xF2\xE8/A.HTM\">",
           "<a href=\"\xCD\xEE\xE2\xEE\xF1\xF2\xE8/a.htm\">"},
          {R"(<a href="..\Index.HTM">)", R"(<a href="..\index.htm">)"},
          // Not the passes' attributes, though a browser requests them.
          {R"(<td background="BG.GIF"><img srcset="A.JPG 2x" data-src="X.GIF">)",
           R"(<td background="BG.GIF"><img srcset="A.JPG 2x" data-src="X.GIF">)"},
          {R"(<a title="href=X.HTM" href="Y.HTM">)", R"(<a title="href=X.HTM" href="y.htm">)"},
      });
}

TEST(LocalLinks, ValuesThatAreNoPathOfTheSiteKeepTheirBytes) {
  ExpectLowered(
      FileKind::kPage, {},
      {
          {R"(<a href="HTTP://Example.COM/X.HTM">)", R"(<a href="HTTP://Example.COM/X.HTM">)"},
          {R"(<a href="mailto:Ann@Example.COM">)", R"(<a href="mailto:Ann@Example.COM">)"},
          {R"x(<a href="javascript:Go('A.HTM')">)x", R"x(<a href="javascript:Go('A.HTM')">)x"},
          {R"(<img src="data:image/gif;base64,R0lGODlhAQAB">)",
           R"(<img src="data:image/gif;base64,R0lGODlhAQAB">)"},
          {R"(<script src="//CDN.Example.COM/A.JS"></script>)",
           R"(<script src="//CDN.Example.COM/A.JS"></script>)"},
          {R"(<a href="#Top"><a href="?Page=2">)", R"(<a href="#Top"><a href="?Page=2">)"},
          {R"(<a href="{{URL}}"><a href="<%=Link%>/A.HTM"><img src="${Base}/A.GIF">)",
           R"(<a href="{{URL}}"><a href="<%=Link%>/A.HTM"><img src="${Base}/A.GIF">)"},
          {R"(<img src="It's.GIF"><a href='Say "Hi".HTM'>)",
           R"(<img src="It's.GIF"><a href='Say "Hi".HTM'>)"},
      });
}

// A value is lowered as the URL it stands for and written back in its own form.
TEST(LocalLinks, EntitiesAndEscapesStayWhatTheyWere) {
  ExpectLowered(FileKind::kPage, {},
                {
                    {R"(<img src="../Images/Stone&#38;Metals.JPG">)",
                     R"(<img src="../images/stone&#38;metals.jpg">)"},
                    {R"(<img src="Stone&amp;Metals.JPG"><img src="A&AMP;B.GIF">)",
                     R"(<img src="stone&amp;metals.jpg"><img src="a&AMP;b.gif">)"},
                    {R"(<a href="&#80;ages/&#x41;.HTM#&#84;op">)",
                     R"(<a href="&#112;ages/&#x61;.htm#&#84;op">)"},
                    // Lowered, "&Amp;" would become "&amp;", which reads as '&'.
                    {R"(<a href="A&Amp;B.HTM">)", R"(<a href="A&Amp;B.HTM">)"},
                    {R"x(<a onclick="m.addItem('X', 'P&#65;GE.HTM', '')">)x",
                     R"x(<a onclick="m.addItem('X', 'p&#97;ge.htm', '')">)x"},
                });
  ExpectLowered(
      FileKind::kScript, {},
      {
          {R"(addItem("X", "\x41\u0042/C.HTM");)", R"(addItem("X", "\x61\u0062/c.htm");)"},
      });
}

TEST(LocalLinks, CommentsScriptCodeAndStyleKeepTheirBytes) {
  ExpectLowered(
      FileKind::kPage, {},
      {
          {R"(<!-- <a href="Old.HTM"> <img src="Old.GIF"> --><a href="New.HTM">)",
           R"(<!-- <a href="Old.HTM"> <img src="Old.GIF"> --><a href="new.htm">)"},
          {R"(<!--#include virtual="/Inc/Footer.INC"-->)",
           R"(<!--#include virtual="/Inc/Footer.INC"-->)"},
          {R"(<script>x.src = "Pics/A.GIF"; var s = 'src="B.GIF"'; /* href="C.HTM" */</script>)",
           R"(<script>x.src = "Pics/A.GIF"; var s = 'src="B.GIF"'; /* href="C.HTM" */</script>)"},
          {R"(<script>document.write('<script src="' + gaJsHost + 'Google.JS">');</script>)",
           R"(<script>document.write('<script src="' + gaJsHost + 'Google.JS">');</script>)"},
          {R"(<script>x.src='" + opts.iframeSrc + "';</script>)",
           R"(<script>x.src='" + opts.iframeSrc + "';</script>)"},
          // Markup that a script writes is read as the page reads it once written.
          {R"(<script>document.write('<img src="Pics/C.GIF">');</script>)",
           R"(<script>document.write('<img src="pics/c.gif">');</script>)"},
          {R"x(<style>body { background: url(Images/BG.GIF) }</style><p style="background: url(A.GIF)">)x",
           R"x(<style>body { background: url(Images/BG.GIF) }</style><p style="background: url(A.GIF)">)x"},
          // A tag the file's end cuts off is no tag, and nothing is added.
          {R"(<a href="A.HTM">x</a><a href="B.HTM)", R"(<a href="a.htm">x</a><a href="B.HTM)"},
          // Only the text before the first NUL is read: a binary file keeps its bytes.
          {"<a href=\"A.HTM\">\0<a href=\"B.HTM\">"s, "<a href=\"a.htm\">\0<a href=\"B.HTM\">"s},
          {"<a href=\"A\0B.HTM\">"s, "<a href=\"A\0B.HTM\">"s},
      });
  ExpectLowered(FileKind::kStyleSheet, {},
                {{R"(.x { background: url(A.GIF) } /* <a href="B.HTM"> */)",
                  R"(.x { background: url(A.GIF) } /* <a href="B.HTM"> */)"}});
}

TEST(LocalLinks, AddItemsSecondArgumentWhenItIsOneStringAlone) {
  const std::vector<LoweringCase> scripts = {
      {R"(menu.addItem("Home", "/Index.HTM", "_self");)",
       R"(menu.addItem("Home", "/index.htm", "_self");)"},
      {R"(addItem('X', 'Pages/A.HTM#B', 'Y'); addItem("X", "D.HTM");)",
       R"(addItem('X', 'pages/a.htm#B', 'Y'); addItem("X", "d.htm");)"},
      {"m.addItem (\"A\",\r\n  /* url */ \"B.HTM\",\r\n \"C\")",
       "m.addItem (\"A\",\r\n  /* url */ \"b.htm\",\r\n \"C\")"},
      {R"(addItem(f("a", "b"), "E.HTM", [1, 2]);)", R"(addItem(f("a", "b"), "e.htm", [1, 2]);)"},
      {R"(addItem("X", "HTTP://A.COM/", "Y"); addItem("X", Base + "A.HTM", "Y");)",
       R"(addItem("X", "HTTP://A.COM/", "Y"); addItem("X", Base + "A.HTM", "Y");)"},
      {R"(addItem("X", "A.HTM" + q, "Y"); addItem("X", `T.HTM`); addItem("X", L["A.HTM"]);)",
       R"(addItem("X", "A.HTM" + q, "Y"); addItem("X", `T.HTM`); addItem("X", L["A.HTM"]);)"},
      {R"(AddItem("X", "C.HTM"); addItem("F.HTM"); x.addItem = "G.HTM";)",
       R"(AddItem("X", "C.HTM"); addItem("F.HTM"); x.addItem = "G.HTM";)"},
      {R"(addItem("X", "Y.HTM", "Z.HTM"); /* addItem("X", "Shop.HTM") */)",
       R"(addItem("X", "y.htm", "Z.HTM"); /* addItem("X", "Shop.HTM") */)"},
      {R"(addItem("X", "U.HTM"  // no end)", R"(addItem("X", "U.HTM"  // no end)"},
  };
  ExpectLowered(FileKind::kScript, {}, scripts);
  ExpectLowered(FileKind::kPage, {},
                {
                    {R"(<script>m.addItem("A", "B.HTM", "");</script> addItem("A", "C.HTM", ""))",
                     R"(<script>m.addItem("A", "b.htm", "");</script> addItem("A", "C.HTM", ""))"},
                });
}

TEST(LocalLinks, EachPassTakesItsOwnReferences) {
  const std::string page =
      R"(<a href="A.HTM"><img src="B.GIF" lowsrc="C.GIF"><script>m.addItem("x", "D.HTM");</script>)";
  const struct {
    PassSelection passes;
    std::string expected;
  } cases[] = {
      {{true, false, false},
       R"(<a href="a.htm"><img src="B.GIF" lowsrc="C.GIF"><script>m.addItem("x", "D.HTM");</script>)"},
      {{false, true, false},
       R"(<a href="A.HTM"><img src="b.gif" lowsrc="c.gif"><script>m.addItem("x", "D.HTM");</script>)"},
      {{false, false, true},
       R"(<a href="A.HTM"><img src="B.GIF" lowsrc="C.GIF"><script>m.addItem("x", "d.htm");</script>)"},
      {{false, false, false}, page},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LowerLocalLinks(page, FileKind::kPage, c.passes), c.expected);
}

// The default mask takes *.txt: a file of no kind we know is read as a page, as
// the passes read every file.
TEST(LocalLinks, FilesOfNoKnownKindAreReadAsPages) {
  const std::string text = R"(<a href="A.HTM"><script>m.addItem("x", "B.HTM");</script>)";
  const std::string lowered = R"(<a href="a.htm"><script>m.addItem("x", "b.htm");</script>)";
  for (const char* name : {"notes.txt", "README", "page.HTM", ""}) {
    EXPECT_EQ(LowerLinks(text, name, {}, LinkScope::kLocal), lowered) << name;
  }
  EXPECT_EQ(LowerLinks(R"(<a href="A.HTM">)", "menu.js", {}, LinkScope::kLocal),
            R"(<a href="A.HTM">)");
  EXPECT_EQ(LowerLinks(R"(href="A.HTM" x)", "a.txt", {}, LinkScope::kAll), R"(href="a.htm" x)");
}

}  // namespace
}  // namespace quellor
