// Link values resolved against a made-up site: what kind of finding each gives and
// how a miscased one is spelled right.

#include "links/link_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "links/link_path.h"

namespace quellor {
namespace {

// root: index.htm Read.htm READ.htm My File.htm Pages/ Images/
// Pages: Catalogue.htm Sub/      Pages/Sub: Deep.htm
class FakeSite {
 public:
  FakeSite() {
    Add("", {{"index.htm", false},
             {"Read.htm", false},
             {"READ.htm", false},
             {"My File.htm", false},
             {"Pages", true},
             {"Images", true},
             {".", true},
             {"..", true}});
    Add("Pages", {{"Catalogue.htm", false}, {"Sub", true}});
    Add("Pages/Sub", {{"Deep.htm", false}});
  }

  FolderLookup Lookup() {
    return [this](const std::string& folder) -> const FolderIndex& {
      ++listed_[folder];
      return folders_[folder];  // an unknown folder is an empty one
    };
  }

  const std::map<std::string, int>& Listed() const { return listed_; }

 private:
  void Add(const std::string& folder, std::vector<NamedEntry> entries) {
    folders_.emplace(folder, FolderIndex(std::move(entries)));
  }

  std::map<std::string, FolderIndex> folders_;
  std::map<std::string, int> listed_;
};

// "" when the link is fine, "-" when it is no path, else each finding as
// "kind" or "case -> FIX", joined with "; ".
std::string Verdict(const std::string& value) {
  FakeSite site;
  const std::string page = "<a href=\"" + value + "\">";
  const PageCheck check = CheckPage(page, {"Pages"}, site.Lookup());
  if (check.linksChecked == 0) return "-";
  std::string verdict;
  for (const Finding& finding : check.findings) {
    if (!verdict.empty()) verdict += "; ";
    verdict += FindingKindName(finding.kind);
    if (finding.kind == FindingKind::kCase) verdict += " -> " + finding.fix;
  }
  return verdict;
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
      // A trailing separator asks for a folder; the last name may be either.
      {"sub/", "case -> Sub/"},
      {"Sub", ""},
      {"Catalogue.htm/", "missing"},
      {"Catalogue.htm/x", "missing"},
      // A backslash is a finding of its own and a separator for the rest.
      {"Sub\\Deep.htm", "backslash"},
      {"sub\\deep.htm", "case -> Sub\\Deep.htm; backslash"},
      {"..\\none.htm", "missing; backslash"},
      // White space around a URL is dropped by browsers, and kept by the fix.
      {" catalogue.htm\n", "case ->  Catalogue.htm\n"},
      // Not paths of the site.
      {"", "-"},
      {"   ", "-"},
      {"#Top", "-"},
      {"?page=2", "-"},
      {"http://Example.COM/X.htm", "-"},
      {"HTTPS://x", "-"},
      {" mailto:A@B.C", "-"},
      {"javascript:Go('X.htm')", "-"},
      {"data:image/gif;base64,R0lGODlh", "-"},
      {"c:\\Site\\X.htm", "-"},
      {"//cdn.example.com/A.js", "-"},
      {"\\\\Server\\Share", "-"},
      {"{{ url }}", "-"},
      {"<%= Link %>", "-"},
      {"a>b", "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Verdict(c.value), c.verdict) << "link: " << ::testing::PrintToString(c.value);
  }
}

TEST(LinkCheck, FindingsComeInPositionOrderWithLineAndColumn) {
  FakeSite site;
  const std::string page =
      "<a href=\"NONE\">\n  <img src='catalogue.htm'>\n"
      "addItem(x, \"sub\\\\Deep.htm\", y)";
  const PageCheck check = CheckPage(page, {"Pages"}, site.Lookup());
  ASSERT_EQ(check.findings.size(), 4u);
  const struct {
    FindingKind kind;
    std::size_t line;
    std::size_t column;
    std::size_t from;
  } expected[] = {{FindingKind::kMissing, 1, 10, 9},
                  {FindingKind::kCase, 2, 13, 28},
                  {FindingKind::kCase, 3, 13, 56},
                  {FindingKind::kBackslash, 3, 13, 56}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(check.findings[i].kind, expected[i].kind) << i;
    EXPECT_EQ(check.findings[i].line, expected[i].line) << i;
    EXPECT_EQ(check.findings[i].column, expected[i].column) << i;
    EXPECT_EQ(check.findings[i].link.from, expected[i].from) << i;
  }
}

TEST(LinkCheck, FixedPageHasNoCaseFindingAndOnlyLinksChanged) {
  FakeSite site;
  const std::string page =
      "<A HREF=x href=\"CATALOGUE.htm?Q=Z\"> \xC0\xFF src='sub/DEEP.HTM#Top' "
      "href=\"/PAGES/%63atalogue.htm\" href=\"http://X/Y\" src=\"../read.htm\"";
  const PageCheck before = CheckPage(page, {"Pages"}, site.Lookup());
  const std::string fixed = ApplyCaseFixes(page, before.findings);
  EXPECT_EQ(fixed,
            "<A HREF=x href=\"Catalogue.htm?Q=Z\"> \xC0\xFF src='Sub/Deep.htm#Top' "
            "href=\"/Pages/%43atalogue.htm\" href=\"http://X/Y\" src=\"../read.htm\"");
  const PageCheck after = CheckPage(fixed, {"Pages"}, site.Lookup());
  ASSERT_EQ(after.findings.size(), 1u);
  EXPECT_EQ(after.findings[0].kind, FindingKind::kAmbiguous);
}

TEST(LinkCheck, EachFolderIsAskedForByItsRealNames) {
  FakeSite site;
  CheckPage(R"(href="SUB/deep.htm" href="sub/DEEP.htm" href="/pages/sub/x")", {"Pages"},
            site.Lookup());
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
