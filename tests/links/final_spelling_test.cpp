// A reference written for the names its entries will have, on a made-up site
// whose names all become lowercase but those kept: the value's own form stays,
// what it passes on its way is respelled, and no spelling is made up where a
// name is ambiguous or the pages that run a script would need different ones.

#include "links/final_spelling.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rewrite/ascii_lower.h"
#include "tests/links/fake_site.h"

namespace quellor {
namespace {

using testing::FakeSite;

// root: Index.htm Images/ Pages/ Twins/ Private/ (not listable)
// Images: Logo.GIF pic1.gif Pic2.gif   Pages: Images/   Pages/Images: Logo.GIF pic1.GIF
// Twins: A.htm a.htm
FakeSite Site() {
  FakeSite site;
  site.Add("", {{"Index.htm", false},
                {"Images", true},
                {"Pages", true},
                {"Twins", true},
                {"Private", true}})
      .Add("Images", {{"Logo.GIF", false}, {"pic1.gif", false}, {"Pic2.gif", false}})
      .Add("Pages", {{"Images", true}})
      .Add("Pages/Images", {{"Logo.GIF", false}, {"pic1.GIF", false}})
      .Add("Twins", {{"A.htm", false}, {"a.htm", false}})
      .Unlisted("Private");
  return site;
}

// The first reference of text respelled ("=" when it stays), or the verdict.
std::string Spelled(const std::string& text, const FilePlace& place,
                    const std::set<std::string>& kept) {
  FakeSite site = Site();
  const FileReferences references = ResolveFileReferences(text, place, site.Lookup());
  if (references.references.empty()) return "no reference";
  const ResolvedReference& reference = references.references.front();
  const FinalSpelling spelling = SpellForFinalNames(reference, [&](const SegmentStep& step) {
    const std::string path = step.folder.empty() ? step.name : step.folder + '/' + step.name;
    return kept.count(path) != 0 ? step.name : AsciiLowerCase(step.name);
  });
  switch (spelling.verdict) {
    case SpellingVerdict::kAmbiguous:
      return "ambiguous";
    case SpellingVerdict::kPagesDisagree:
      return "pages disagree";
    case SpellingVerdict::kSpelled:
      break;
  }
  if (spelling.fixes.empty()) return "=";
  return RespellReference(text, reference, spelling.fixes);
}

TEST(FinalSpelling, APageReferenceTakesTheFinalNamesInItsOwnForm) {
  const FilePlace page{FileKind::kPage, {}, {}};
  const struct {
    std::string text;
    std::set<std::string> kept;
    std::string spelled;
  } cases[] = {
      {R"(<img src="Images/Logo.GIF">)", {}, "images/logo.gif"},
      {R"(<img src="Images/Logo.GIF">)", {"Images"}, "Images/logo.gif"},
      // Spelled in other case than a kept entry: written as it is named.
      {R"(<img src="IMAGES/LOGO.gif">)", {"Images", "Images/Logo.GIF"}, "Images/Logo.GIF"},
      {R"(<img src="images/logo.gif">)", {}, "="},
      {R"(<img src="&#73;mages/Logo.GIF?X=Y#Z">)", {}, "&#105;mages/logo.gif?X=Y#Z"},
      {R"(<style>a{b:url(\49 MAGES/pic1.gif)}</style>)", {}, "\\69 mages/pic1.gif"},
      // What a missing reference passes is respelled; the rest is nobody's.
      {R"(<a href="Images/Gone.GIF">)", {}, "images/Gone.GIF"},
      // Into a folder that cannot be listed: the way up to it.
      {R"(<a href="Private/Secret.HTM">)", {}, "private/Secret.HTM"},
      {R"(<a href="Twins/A.HTM">)", {}, "ambiguous"},
  };
  for (const auto& c : cases) EXPECT_EQ(Spelled(c.text, page, c.kept), c.spelled) << c.text;
}

TEST(FinalSpelling, AScriptRunByPagesInTwoFoldersNeedsOneSpellingForBoth) {
  // Run by a page at the root and one in Pages: 'Images/...' names Images/...
  // from the one and Pages/Images/... from the other.
  const FilePlace script{FileKind::kScript, {"Scripts"}, {{}, {"Pages"}}};
  const struct {
    std::string text;
    std::set<std::string> kept;
    std::string spelled;
  } cases[] = {
      {"x = 'Images/Logo.GIF'", {}, "images/logo.gif"},
      {"x = 'Images/pic1.gif'", {}, "images/pic1.gif"},
      // One folder's Images keeps its name, the other's does not.
      {"x = 'Images/Logo.GIF'", {"Images"}, "pages disagree"},
      {"x = 'Images/Logo.GIF'", {"Pages/Images/Logo.GIF", "Images/Logo.GIF"}, "images/Logo.GIF"},
      // Missing from Pages: only the page at the root decides.
      {"x = 'Images/Pic2.gif'", {}, "images/pic2.gif"},
      {"x = 'Images/Pic2.gif'", {"Images"}, "Images/pic2.gif"},
  };
  for (const auto& c : cases) EXPECT_EQ(Spelled(c.text, script, c.kept), c.spelled) << c.text;
}

}  // namespace
}  // namespace quellor
