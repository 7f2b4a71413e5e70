// Where relative values start (a page's base, an applet's codebase, each page
// that runs an external script), which script strings are references, and what
// computed parts name, on a made-up site.

#include "links/reference_resolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/link_check.h"
#include "tests/links/fake_site.h"

namespace quellor {
namespace {

using testing::FakeSite;

// root: index.htm Images/ Pages/ Other/ Scripts/ Classes/ Private/ (not listable)
// Images: Logo.GIF ArtistR-over.jpg pic1.gif Pic2.gif other.gif
// Pages: About.htm Images/    Pages/Images: Logo.GIF pic1.GIF
// Scripts: Menu.js    Classes: Clock.class
FakeSite Site() {
  FakeSite site;
  site.Add("", {{"index.htm", false},
                {"Images", true},
                {"Pages", true},
                {"Other", true},
                {"Scripts", true},
                {"Classes", true},
                {"Private", true}})
      .Add("Images", {{"Logo.GIF", false},
                      {"ArtistR-over.jpg", false},
                      {"pic1.gif", false},
                      {"Pic2.gif", false},
                      {"other.gif", false}})
      .Add("Pages", {{"About.htm", false}, {"Images", true}})
      .Add("Pages/Images", {{"Logo.GIF", false}, {"pic1.GIF", false}})
      .Add("Scripts", {{"Menu.js", false}})
      .Add("Classes", {{"Clock.class", false}})
      .Unlisted("Private");
  return site;
}

// Each finding as "kind value[ -> fix]", joined with "; ".
std::string Findings(const std::string& text, const FilePlace& place) {
  FakeSite site = Site();
  const FileCheck check = CheckFile(text, place, site.Lookup());
  std::string out;
  for (const Finding& finding : check.findings) {
    if (!out.empty()) out += "; ";
    out += std::string(FindingKindName(finding.kind)) + ' ' +
           text.substr(finding.link.from, finding.link.to - finding.link.from);
    if (!finding.fix.empty()) out += " -> " + finding.fix;
  }
  return out;
}

FilePlace Page(std::vector<std::string> folder) { return {FileKind::kPage, std::move(folder), {}}; }

FilePlace Script(std::vector<std::vector<std::string>> bases) {
  return {FileKind::kScript, {"Scripts"}, std::move(bases)};
}

TEST(ReferenceResolution, WhereRelativeValuesStart) {
  const struct {
    std::string text;
    FilePlace place;
    std::string findings;
  } cases[] = {
      // A page's base moves its relative references, not its root-relative ones,
      // nor its includes (the server reads those).
      {R"(<base href="/pages/x.htm"><img src="images/logo.gif"><a href="/pages/about.htm">)"
       R"(<!--#include virtual="Images/pic1.gif"-->)",
       Page({}),
       "missing /pages/x.htm; case images/logo.gif -> Images/Logo.GIF; "
       "case /pages/about.htm -> /Pages/About.htm"},
      {R"(<base href="http://example.com/"><img src="Nothing.gif"><a href="/none.htm">)", Page({}),
       ""},
      {R"(<base href="Nowhere/"><img src="Nothing.gif"><a href="/none.htm">)", Page({}),
       "missing Nowhere/; missing /none.htm"},
      {R"(<applet code="clock.class" codebase="classes/"></applet>)", Page({}),
       "case clock.class -> Clock.class; case classes/ -> Classes/"},
      {R"(<applet code="Clock.class" codebase="Classes"><applet code="Clock.class">)", Page({}),
       "missing Clock.class"},
      // A style sheet starts at its own folder.
      {"a { background: url(../images/logo.gif) }",
       {FileKind::kStyleSheet, {"Pages"}, {}},
       "case ../images/logo.gif -> ../Images/Logo.GIF"},
      // An external script starts at each page that runs it.
      {"swap('../images/logo.gif'); go('/images/PIC1.gif')", Script({{"Pages"}, {"Other"}}),
       "case ../images/logo.gif -> ../Images/Logo.GIF; case /images/PIC1.gif -> /Images/pic1.gif"},
      {"swap('Images/Logo.GIF')", Script({{}, {"Pages"}}), "pages-disagree Images/Logo.GIF"},
      {"swap('Images/other.gif')", Script({{}, {"Pages"}}), "pages-disagree Images/other.gif"},
      // Reached only ignoring case from the one, nothing from the other: the
      // fix serves the one and cannot change what the other gets.
      {"swap('images/ArtistR-over.jpg')", Script({{}, {"Pages"}}),
       "pages-disagree images/ArtistR-over.jpg -> Images/ArtistR-over.jpg"},
      {"swap('images/logo.gif')", Script({{}, {"Pages"}}),
       "pages-disagree images/logo.gif -> Images/Logo.GIF"},
      // Exact from the one page, only ignoring case from the other: a fix for one
      // would break the other.
      {"swap('Images/pic1.gif')", Script({{}, {"Pages"}}), "pages-disagree Images/pic1.gif"},
      // Included by no page: its own folder.
      {"swap('../images/logo.gif', 'menu.JS')", Script({}),
       "case ../images/logo.gif -> ../Images/Logo.GIF; case menu.JS -> Menu.js"},
      // A string that names nothing, or no entry by name, is no reference.
      {"a('click'); b('.'); c('..'); d('/'); e('Nothing.gif'); f('../../x')", Script({{}}), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Findings(c.text, c.place), c.findings) << c.text;
  }
}

TEST(ReferenceResolution, APageTellsItsBaseAndItsScripts) {
  FakeSite site = Site();
  const FileCheck check = CheckFile(
      R"(<base href="Pages/"><script src="../scripts/menu.js"></script><script src="/none.js">)",
      Page({}), site.Lookup());
  ASSERT_TRUE(check.documentBase.has_value());
  EXPECT_EQ(*check.documentBase, std::vector<std::string>{"Pages"});
  EXPECT_EQ(check.includedScripts, (std::vector<std::vector<std::string>>{{"Scripts", "Menu.js"}}));
  FakeSite again = Site();
  EXPECT_FALSE(CheckFile(R"(<base href="//cdn/">)", Page({}), again.Lookup()).documentBase);
}

TEST(ReferenceResolution, AFolderThatCannotBeListedIsNamedNotMissing) {
  FakeSite site = Site();
  const FileCheck check =
      CheckFile(R"(<a href="Private/a.htm"><a href="private/b.htm"><a href="Private/c/d.htm">)",
                Page({}), site.Lookup());
  EXPECT_EQ(check.linksChecked, 3u);
  ASSERT_EQ(check.findings.size(), 0u);
  EXPECT_EQ(check.unlistedFolders, std::vector<std::string>{"Private"});
}

// "folder/name" of each entry a computed part names; '*' where the part spells
// it (or the beginning of its name) in other case.
std::vector<std::string> Named(const std::string& script, const FilePlace& place) {
  FakeSite site = Site();
  std::vector<std::string> named;
  for (const ComputedName& part : ResolveFileReferences(script, place, site.Lookup()).computed) {
    for (const SegmentStep& entry : part.entries) {
      named.push_back(entry.folder + '/' + entry.name + (entry.exact ? "" : "*"));
    }
  }
  return named;
}

TEST(ReferenceResolution, ComputedPartsNameWhatCodeMayBuild) {
  const struct {
    std::string script;
    std::vector<std::string> named;
  } cases[] = {
      {"img.src = 'Images/pic' + n + '.gif'", {"/Images", "Images/pic1.gif", "Images/Pic2.gif*"}},
      {"img.src = '/IMAGES/o' + n", {"/Images*", "Images/other.gif"}},
      {"x = 'Scripts/' + name", {"/Scripts", "Scripts/Menu.js"}},
      {"x = `Classes/${n}`", {"/Classes", "Classes/Clock.class"}},
      {"x = '/' + lang + '/index.htm'; y = base + 'Images/Logo.GIF'", {}},
      {"x = 'Nowhere/a' + b; y = 'http://x/' + c", {}},
      {"document.write('<img src=\"Images/Pic' + n + '.gif\">')",
       {"/Images", "Images/pic1.gif*", "Images/Pic2.gif"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Named(c.script, {FileKind::kScript, {}, {}}), c.named) << c.script;
  }
}

// What rename asks: the references naming an entry, and each one's new bytes.
TEST(ReferenceResolution, AReferenceIsRespelledForANewName) {
  const std::string page =
      R"x(<img SRC=Images/Logo.GIF onmouseover="swap('&#73;mages/Logo.GIF')">)x"
      R"(<style>a{b:url(\49 mages/pic1.gif)}</style>)";
  FakeSite site = Site();
  const FileReferences references = ResolveFileReferences(page, Page({}), site.Lookup());
  std::vector<std::string> respelled;
  for (const ResolvedReference& reference : references.references) {
    std::vector<SegmentFix> renames;
    for (const SegmentStep& step : reference.outcomes.front().resolution.steps) {
      if (step.folder.empty() && step.name == "Images") renames.push_back({step.segment, "images"});
    }
    respelled.push_back(RespellReference(page, reference, renames));
  }
  EXPECT_EQ(respelled, (std::vector<std::string>{"images/Logo.GIF", "&#105;mages/Logo.GIF",
                                                 "\\69 mages/pic1.gif"}));
}

}  // namespace
}  // namespace quellor
