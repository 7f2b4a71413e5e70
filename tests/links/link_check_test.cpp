// References checked against a made-up site: what kind of finding each gives, and
// how a miscased one is spelled right, in its own form.

#include "links/link_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/link_path.h"
#include "tests/links/fake_site.h"

namespace quellor {
namespace {

using testing::FakeSite;

// root: index.htm Read.htm READ.htm My File.htm Read&Write.htm Pages/ Images/
// Pages: Catalogue.htm Sub/      Pages/Sub: Deep.htm
FakeSite Site() {
  FakeSite site;
  site.Add("", {{"index.htm", false},
                {"Read.htm", false},
                {"READ.htm", false},
                {"My File.htm", false},
                {"Read&Write.htm", false},
                {"Pages", true},
                {"Images", true},
                {".", true},
                {"..", true}})
      .Add("Pages", {{"Catalogue.htm", false}, {"Sub", true}})
      .Add("Pages/Sub", {{"Deep.htm", false}});
  return site;
}

FilePlace PageIn(std::vector<std::string> folder) {
  return {FileKind::kPage, std::move(folder), {}};
}

// "" when the references are fine, "-" when there is none, else each finding as
// "kind" or "case -> FIX", joined with "; ".
std::string Findings(const std::string& text, const FilePlace& place) {
  FakeSite site = Site();
  const FileCheck check = CheckFile(text, place, site.Lookup());
  if (check.linksChecked == 0) return "-";
  std::string verdict;
  for (const Finding& finding : check.findings) {
    if (!verdict.empty()) verdict += "; ";
    verdict += FindingKindName(finding.kind);
    if (finding.kind == FindingKind::kCase) verdict += " -> " + finding.fix;
  }
  return verdict;
}

std::string Verdict(const std::string& value) {
  return Findings("<a href=\"" + value + "\">", PageIn({"Pages"}));
}

TEST(LinkCheck, EachLinkGetsItsKindAndFix) {
  const struct {
    std::string value;
    std::string verdict;
  } cases[] = {
      {"Catalogue.htm", ""},
      {"catalogue.htm", "case -> Catalogue.htm"},
      {"catalogue.HTM?Q=A#Top", "case -> Catalogue.htm?Q=A#Top"},
      {"CATALOGUE.htm#Sub", "case -> Catalogue.htm#Sub"},
      {"../pages/sub/deep.htm", "case -> ../Pages/Sub/Deep.htm"},
      {"/pages/Catalogue.htm", "case -> /Pages/Catalogue.htm"},
      {"./../index.htm", ""},
      {"Sub/./../../INDEX.htm", "case -> Sub/./../../index.htm"},
      {"../../index.htm", "outside"},
      {"/../index.htm", "outside"},
      {"../read.htm", "ambiguous"},
      {"../Read.htm", ""},
      {"../nothing.htm", "missing"},
      {"../Pages/Nothing/../Catalogue.htm", "missing"},
      {"../Images/Logo.gif", "missing"},
      // Escapes: decoded to look up, kept (or re-cased as escapes) in the fix.
      {"../My%20File.htm", ""},
      {"../my%20file.htm", "case -> ../My%20File.htm"},
      {"%63atalogue.htm", "case -> %43atalogue.htm"},
      {"%4a.htm", "missing"},
      {"50%.htm", "missing"},
      // Character references are decoded as a browser does.
      {"../read&amp;write.htm", "case -> ../Read&amp;Write.htm"},
      {"../Read&#38;Write.htm", ""},
      {"../Read&#x26Write.htm", ""},
      {"../Read&ampWrite.htm", "missing"},  // a letter after a legacy name: no reference
      // A trailing separator asks for a folder; the last name may be either.
      {"sub/", "case -> Sub/"},
      {"Sub", ""},
      {"Catalogue.htm/", "missing"},
      {"Catalogue.htm/x", "missing"},
      // A backslash is a finding of its own and a separator for the rest.
      {"Sub\\Deep.htm", "backslash"},
      {"sub\\deep.htm", "case -> Sub\\Deep.htm; backslash"},
      {"..\\none.htm", "missing; backslash"},
      // ... also where the link is none of the site's: it breaks on a server.
      {"c:\\Site\\X.htm", "backslash"},
      {"\\\\Server\\Share\\A.htm", "backslash"},
      {"file:///C:\\X.htm", "backslash"},
      // White space around a URL is dropped by browsers, and kept by the fix.
      {" catalogue.htm\n", "case ->  Catalogue.htm\n"},
      // Not paths of the site.
      {"", "-"},
      {"   ", "-"},
      {"#Top", "-"},
      {"?page=2", "-"},
      {"http://Example.COM/X.htm", "-"},
      {"http:\\\\x\\y", "-"},
      {"HTTPS://x", "-"},
      {" mailto:A@B.C", "-"},
      {"javascript:Go('X.htm')", "-"},
      {"data:image/gif;base64,R0lGODlh", "-"},
      {"//cdn.example.com/A.js", "-"},
      {"{{ url }}", "-"},
      {"<%= Link %>", "-"},
      {"a>b", "-"},
      // Server code after the path: the browser still asks for the path.
      {"catalogue.htm?id=<%=Id%>", "case -> Catalogue.htm?id=<%=Id%>"},
      {"Catalogue.htm#{{x}}", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Verdict(c.value), c.verdict) << "link: " << ::testing::PrintToString(c.value);
  }
}

TEST(LinkCheck, FindingsComeInPositionOrderWithLineAndColumn) {
  FakeSite site = Site();
  const std::string page =
      "<a href=\"NONE\">\n  <img src='catalogue.htm'>\n"
      "<script>addItem(x, \"sub\\\\Deep.htm\", y)</script>";
  const FileCheck check = CheckFile(page, PageIn({"Pages"}), site.Lookup());
  ASSERT_EQ(check.findings.size(), 4u);
  const struct {
    FindingKind kind;
    ReferenceForm form;
    std::size_t line;
    std::size_t column;
    std::size_t from;
  } expected[] = {{FindingKind::kMissing, ReferenceForm::kAttribute, 1, 10, 9},
                  {FindingKind::kCase, ReferenceForm::kAttribute, 2, 13, 28},
                  {FindingKind::kCase, ReferenceForm::kScriptString, 3, 21, 64},
                  {FindingKind::kBackslash, ReferenceForm::kScriptString, 3, 21, 64}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(check.findings[i].kind, expected[i].kind) << i;
    EXPECT_EQ(check.findings[i].form, expected[i].form) << i;
    EXPECT_EQ(check.findings[i].line, expected[i].line) << i;
    EXPECT_EQ(check.findings[i].column, expected[i].column) << i;
    EXPECT_EQ(check.findings[i].link.from, expected[i].from) << i;
  }
  EXPECT_EQ(check.findings[2].fix, "Sub\\\\Deep.htm") << "the script's own escape is kept";
}

TEST(LinkCheck, FixedPageHasNoCaseFindingAndOnlyLinksChanged) {
  FakeSite site = Site();
  const std::string page =
      "<A HREF=x Href=\"CATALOGUE.htm?Q=Z\"> \xC0\xFF <IMG SRC = sub/DEEP.HTM#Top>\n"
      "<a href=\"/PAGES/%63atalogue.htm\" onclick=\"go('SUB/deep.htm')\">"
      "<a href=\"http://X/Y\"><img src=\"../read.htm\"> src='sub/DEEP.HTM'";
  const FileCheck before = CheckFile(page, PageIn({"Pages"}), site.Lookup());
  const std::string fixed = ApplyFixes(page, before.findings);
  EXPECT_EQ(fixed,
            "<A HREF=x Href=\"Catalogue.htm?Q=Z\"> \xC0\xFF <IMG SRC = Sub/Deep.htm#Top>\n"
            "<a href=\"/Pages/%43atalogue.htm\" onclick=\"go('Sub/Deep.htm')\">"
            "<a href=\"http://X/Y\"><img src=\"../read.htm\"> src='sub/DEEP.HTM'");
  const FileCheck after = CheckFile(fixed, PageIn({"Pages"}), site.Lookup());
  ASSERT_EQ(after.findings.size(), 2u);
  EXPECT_EQ(after.findings[0].kind, FindingKind::kMissing);  // x
  EXPECT_EQ(after.findings[1].kind, FindingKind::kAmbiguous);
}

// Entities and escapes are decoded to look names up, and kept as such in the fix.
TEST(LinkCheck, FixesKeepTheValuesOwnForm) {
  const struct {
    std::string page;
    std::string fixed;
  } cases[] = {
      {R"(<a href="&#99;atalogue.htm">)", R"(<a href="&#67;atalogue.htm">)"},
      {R"(<a href="&#x63;ATALOGUE.htm">)", R"(<a href="&#x43;atalogue.htm">)"},
      {R"(<a href="Sub/&#0100;eep.htm">)", R"(<a href="Sub/&#0068;eep.htm">)"},
      // A decimal reference takes the digits it needs, unless zeros kept a width.
      {R"(<a href="sub/DE&#69;P.htm">)", R"(<a href="Sub/De&#101;p.htm">)"},
      {R"(<a href="sub/deep&#46;htm">)", R"(<a href="Sub/Deep&#46;htm">)"},
      {R"(<a href="SUB/&#100;eep.htm">)", R"(<a href="Sub/&#68;eep.htm">)"},
      {R"(<a href="sub/&#68;eep.htm">)", R"(<a href="Sub/&#68;eep.htm">)"},
      {R"(<a href="../&#114;ead.htm">)", R"(<a href="../&#114;ead.htm">)"},
      {R"(<a href="../my&#32;file.htm">)", R"(<a href="../My&#32;File.htm">)"},
      {R"(<a href="../my%2&#48;file.htm">)", R"(<a href="../My%2&#48;File.htm">)"},
      {R"(<a href="%26#x63;atalogue.htm">)", R"(<a href="%26#x63;atalogue.htm">)"},
      {R"x(<div style="background: url('\63 atalogue.htm')">)x",
       R"x(<div style="background: url('\43 atalogue.htm')">)x"},
      {R"x(<style>a { b: url(c\41 TALOGUE.htm) }</style>)x",
       R"x(<style>a { b: url(C\61 talogue.htm) }</style>)x"},
      {R"x(<script>go('\x63atalogue.htm', "\u0063ATALOGUE.htm", '\143at\alogue.htm')</script>)x",
       R"x(<script>go('\x43atalogue.htm', "\u0043atalogue.htm", '\103at\alogue.htm')</script>)x"},
      {R"x(<script>go("\u{63}atalogue.htm", 'sub\/\Deep.htm')</script>)x",
       R"x(<script>go("\u{43}atalogue.htm", 'Sub\/\Deep.htm')</script>)x"},
      // "\N" is N, but "\n" would be a line feed: there the fix writes the letter.
      {R"x(<script>go('sub/\Deep.htm', 'SUB/\DEEP.htm')</script>)x",
       R"x(<script>go('Sub/\Deep.htm', 'Sub/\Deep.htm')</script>)x"},
      {R"x(<script>go('\Nowhere', 'Su\B/Deep.htm')</script>)x",
       R"x(<script>go('\Nowhere', 'Sub/Deep.htm')</script>)x"},
      {R"x(<a onclick="go('&#x63;atalogue.htm')" href="javascript:go(&quot;CATALOGUE.htm&quot;)">)x",
       R"x(<a onclick="go('&#x43;atalogue.htm')" href="javascript:go(&quot;Catalogue.htm&quot;)">)x"},
      {"<script>document.write('<a href=\"catalogue.htm\">');</script>",
       "<script>document.write('<a href=\"Catalogue.htm\">');</script>"},
      {"<script>s = 'cat\\\nalogue.htm'</script>", "<script>s = 'Cat\\\nalogue.htm'</script>"},
  };
  for (const auto& c : cases) {
    FakeSite site = Site();
    const FileCheck check = CheckFile(c.page, PageIn({"Pages"}), site.Lookup());
    const std::string fixed = ApplyFixes(c.page, check.findings);
    EXPECT_EQ(fixed, c.fixed) << c.page;
    FakeSite again = Site();
    for (const Finding& finding : CheckFile(fixed, PageIn({"Pages"}), again.Lookup()).findings) {
      EXPECT_NE(finding.kind, FindingKind::kCase) << fixed;
    }
  }
}

TEST(LinkCheck, EachFolderIsAskedForByItsRealNames) {
  FakeSite site = Site();
  CheckFile(R"(<a href="SUB/deep.htm"><a href="sub/DEEP.htm"><a href="/pages/sub/x">)",
            PageIn({"Pages"}), site.Lookup());
  for (const auto& [folder, times] : site.Listed()) {
    EXPECT_TRUE(folder.empty() || folder == "Pages" || folder == "Pages/Sub") << folder;
  }
}

TEST(LinkPath, SegmentsAreCutAndDecoded) {
  const struct {
    std::string value;
    bool fromRoot;
    bool wantsFolder;
    std::vector<std::string> names;
  } cases[] = {
      {"a/%41b/../c%2", false, false, {"a", "Ab", "..", "c%2"}},
      {"/a//b/", true, true, {"a", "b"}},
      {"\\a\\b", true, false, {"a", "b"}},
      {"%2E%2e/x%2Fy?z/w", false, false, {"..", "x/y"}},
      {"a%00b#c", false, false, {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    const std::optional<LinkPath> path = ParseLinkPath(c.value);
    ASSERT_TRUE(path) << c.value;
    EXPECT_EQ(path->fromRoot, c.fromRoot) << c.value;
    EXPECT_EQ(path->wantsFolder, c.wantsFolder) << c.value;
    std::vector<std::string> names;
    for (const PathSegment& segment : path->segments) names.push_back(segment.name);
    EXPECT_EQ(names, c.names) << c.value;
  }
}

}  // namespace
}  // namespace quellor
