// quellor-cli check and rename over small sites on disk: exact findings, what
// --fix changes, renames that never lose anything, and the whole move of a site
// to a case-sensitive server.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/check/json_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/scratch_site.h"

namespace quellor::testing {
namespace {

const char kIndex[] =
    "<a href=\"Pages/About.htm\">About</a>\n"
    "<img src='images/Logo.GIF'> <a href=\"missing.htm\">x</a>\n"
    "<a href=\"http://Example.COM/A.HTM\">e</a> <img src=\"data:image/png;base64,iVBORw0KGgo=\">\n"
    "<a href=\"../Up.htm\">u</a> <a href=\"pages\\about.htm\">b</a> <a "
    "href=\"Twins/A.HTM\">t</a>\n";
const char kAbout[] = "<a href=\"../Index.htm?A=B#Top\">home</a> <a href=\"about.htm\">me</a>\n";

const char kFindings[] =
    "site/index.htm:1:10: case: Pages/About.htm -> pages/about.htm\n"
    "site/index.htm:2:11: case: images/Logo.GIF -> images/logo.gif\n"
    "site/index.htm:2:38: missing: missing.htm\n"
    "site/index.htm:4:10: outside: ../Up.htm\n"
    "site/index.htm:4:36: backslash: pages\\about.htm\n"
    "site/index.htm:4:68: ambiguous: Twins/A.HTM\n"
    "site/pages/about.htm:1:10: case: ../Index.htm?A=B#Top -> ../index.htm?A=B#Top\n";

class CliCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"site/pages", "site/images", "site/twins"}) tree_.AddFolder(folder);
    tree_.AddFile("site/index.htm", kIndex);
    tree_.AddFile("site/pages/about.htm", kAbout);
    tree_.AddFile("site/pages/notes.txt", "<a href=\"NONE\">");
    tree_.AddFile("site/images/logo.gif", "GIF89a");
    tree_.AddFile("site/twins/A.htm");
    tree_.AddFile("site/twins/a.htm");
  }

  ScratchSite tree_;
};

TEST_F(CliCheck, ReportsEachFindingWithItsPosition) {
  const CliRun run = tree_.Run({"check", "-r", "site"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, kFindings);
  EXPECT_EQ(run.err,
            "4 files, 8 links checked: 3 case, 1 ambiguous, 1 missing, 1 outside, 1 backslash, "
            "0 pages-disagree\n");
  EXPECT_EQ(tree_.Read("site/index.htm"), kIndex) << "check alone changed a file";
}

TEST_F(CliCheck, PagesAndRootsAsGiven) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    int exitCode;
  } cases[] = {
      // Without -r only the folder's own pages; a page PATH's folder is its root.
      {{"check", "site"}, std::string(kFindings, std::string(kFindings).find("site/pages")), 1},
      {{"check", "site/pages/about.htm"},
       "site/pages/about.htm:1:10: outside: ../Index.htm?A=B#Top\n",
       1},
      {{"check", "--root=site//", "site/pages/about.htm"},
       "site/pages/about.htm:1:10: case: ../Index.htm?A=B#Top -> ../index.htm?A=B#Top\n",
       1},
      {{"check", "--mask=*.txt", "--mask=*.gif", "-r", "site"},
       "site/pages/notes.txt:1:10: missing: NONE\n",
       1},
      {{"check", "--root=site/pages", "site/index.htm"}, "", 1},
  };
  for (const auto& c : cases) {
    const CliRun run = tree_.Run(c.args);
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << run.err;
  }
  EXPECT_NE(tree_.Run({"check", "--root=site/pages", "site/index.htm"})
                .err.find("site/index.htm: not inside the site root site/pages"),
            std::string::npos);
}

TEST_F(CliCheck, JsonLinesKeepEveryByteRecoverable) {
  tree_.AddFile("site/x.htm", "\n <a href=\"Caf\xC3\xA9/\xCF\"\"\\\x01.htm\">");
  const CliRun run =
      tree_.Run({"check", "--format=json", "--root=site", "site/x.htm", "site/pages/about.htm"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      run.out,
      "{\"file\":\"site/x.htm\",\"line\":2,\"column\":11,\"kind\":\"missing\","
      "\"in\":\"attribute\",\"link\":\"Caf\xC3\xA9/\\udccf\",\"fix\":null}\n"
      "{\"file\":\"site/pages/about.htm\",\"line\":1,\"column\":10,\"kind\":\"case\","
      "\"in\":\"attribute\",\"link\":\"../Index.htm?A=B#Top\",\"fix\":\"../index.htm?A=B#Top\"}\n");
}

TEST(JsonText, ValidUtf8StaysAndOtherBytesBecomeLoneSurrogates) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"\"\\\n\r\t\x01\x7f", "\"\\\"\\\\\\n\\r\\t\\u0001\x7f\""},
      {"\xD0\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xD0\x9F \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xCF\xF0\xE8", "\"\\udccf\\udcf0\\udce8\""},                          // Windows-1251
      {"\xC0\xAF \xED\xA0\x80", "\"\\udcc0\\udcaf \\udced\\udca0\\udc80\""},  // overlong, surrogate
      {"\xE2\x82", "\"\\udce2\\udc82\""},                                     // cut short
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(CliCheck, FixRewritesOnlyTheMiscasedLinks) {
  const CliRun dry = tree_.Run({"check", "--fix", "-n", "-r", "site"});
  EXPECT_EQ(dry.exitCode, 1);
  EXPECT_EQ(dry.out, kFindings);
  EXPECT_NE(dry.err.find("; 3 links in 2 files to fix\n"), std::string::npos) << dry.err;
  EXPECT_EQ(tree_.Read("site/index.htm"), kIndex);
  EXPECT_EQ(tree_.Read("site/pages/about.htm"), kAbout);

  const CliRun fix = tree_.Run({"check", "--fix", "-r", "site"});
  EXPECT_EQ(fix.exitCode, 1) << "findings other than case are left";
  EXPECT_NE(fix.err.find("; 3 links in 2 files fixed\n"), std::string::npos) << fix.err;
  std::string index = kIndex;
  index.replace(index.find("Pages/About"), 11, "pages/about");
  index.replace(index.find("Logo.GIF"), 8, "logo.gif");
  EXPECT_EQ(tree_.Read("site/index.htm"), index);
  std::string about = kAbout;
  about.replace(about.find("Index"), 5, "index");
  EXPECT_EQ(tree_.Read("site/pages/about.htm"), about);

  const CliRun after = tree_.Run({"check", "-r", "site"});
  EXPECT_EQ(after.out.find(": case: "), std::string::npos) << after.out;
  EXPECT_NE(after.err.find(" 0 case,"), std::string::npos) << after.err;
  // A page whose only findings were fixed leaves nothing behind.
  EXPECT_EQ(tree_.Run({"check", "--fix", "--root=site", "site/pages/about.htm"}).exitCode, 0);
}

TEST_F(CliCheck, FixLeavesAProtectedPageAsItIs) {
  const std::string about = tree_.Path("site/pages/about.htm");
  ASSERT_EQ(chmod(about.c_str(), 0444), 0);
  const CliRun run = tree_.Run({"check", "--fix", "--root=site", "site/pages/about.htm"});
  chmod(about.c_str(), 0644);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("site/pages/about.htm: "), std::string::npos) << run.err;
  EXPECT_EQ(tree_.Read("site/pages/about.htm"), kAbout);
}

TEST_F(CliCheck, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {"check"},
      {"check", "--bogus", "site"},
      {"check", "--format=xml", "site"},
      {"check", "-n", "site"},
      {"check", "--root=", "site"},
      {"rename"},
      {"rename", "-x", "site"},
  };
  for (const auto& args : cases) {
    const CliRun run = tree_.Run(args);
    EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
  }
  // A file named check is still a file to convert.
  tree_.AddFile("check", "href=\"A\"");
  EXPECT_EQ(tree_.Run({"./check"}).exitCode, 0);
  EXPECT_EQ(tree_.Read("check"), "href=\"a\"");
}

TEST_F(CliCheck, LocalLinksKeepExternalAndDataValues) {
  ASSERT_EQ(tree_.Run({"--links=local", "-r", "--mask=*.htm", "site"}).exitCode, 0);
  std::string index = kIndex;
  for (const char* link : {"Pages/About", "Logo.GIF", "Up", "Twins/A.HTM"}) {
    const std::size_t at = index.find(link);
    for (std::size_t i = at; i < at + std::string(link).size(); ++i) {
      index[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(index[i])));
    }
  }
  EXPECT_EQ(tree_.Read("site/index.htm"), index);
  std::string about = kAbout;
  about.replace(about.find("Index"), 5, "index");  // ?A=B#Top stays
  EXPECT_EQ(tree_.Read("site/pages/about.htm"), about);
}

// A legacy site with every kind of reference: found, each reported once with its
// form, and fixed in its own form, with nothing else of the files changed.
class CliLegacySite : public ::testing::Test {
 protected:
  static constexpr const char* kIndex =
      "<HTML><HEAD><LINK REL=stylesheet HREF = \"Style/Main.CSS\">\n"
      "<script language=\"JavaScript\" src=\"scripts/menu.js\"></script>\n"
      "<style>body { background: url(images/BG.gif) }</style></HEAD>\n"
      "<BODY onLoad=\"MM_preloadImages('images/logo-over.GIF')\">\n"
      "<IMG SRC=images/logo.gif><img src=\"images/Stone&amp;Metals.JPG\">\n"
      "<!-- <a href=\"Old/Gone.htm\">old</a> -->\n"
      "<!--#include virtual=\"/INC/top.htm\" -->\n"
      "<a href=\"Pages/about.htm\n\">about</a>\n"
      "<script>var pics = new Array('images/Pic1.gif', 'images/pic' + n + '.gif');</script>\n"
      "</BODY></HTML>\n";
  static constexpr const char* kMenu =
      "menu.addItem(\"Home\", \"index.htm\", \"\");\n"
      "MM_swapImage('Logo','','images/logo-over.gif',1);\n";
  static constexpr const char* kAbout =
      "<script src=\"../Scripts/menu.js\"></script><a href=../index.htm>home</a>\n";
  static constexpr const char* kStyle =
      "body { background: url(../Images/bg.GIF) }\n"
      "@import \"print.CSS\";\n";

  void SetUp() override {
    for (const char* folder :
         {"site/Style", "site/Images", "site/Scripts", "site/Pages", "site/inc", "site/_vti_cnf"}) {
      tree_.AddFolder(folder);
    }
    tree_.AddFile("site/Index.htm", kIndex);
    tree_.AddFile("site/Style/Main.css", kStyle);
    tree_.AddFile("site/Style/print.css", "p {}\n");
    for (const char* image :
         {"Logo.gif", "Logo-Over.gif", "BG.gif", "Stone&Metals.jpg", "pic1.gif"}) {
      tree_.AddFile(std::string("site/Images/") + image, "GIF89a");
    }
    tree_.AddFile("site/Scripts/Menu.js", kMenu);
    tree_.AddFile("site/Pages/About.htm", kAbout);
    tree_.AddFile("site/inc/top.htm", "top\n");
    // FrontPage's copy of a page is not the site.
    tree_.AddFile("site/_vti_cnf/Index.htm", "<a href=\"NOWHERE.htm\">\n");
  }

  ScratchSite tree_;
};

TEST_F(CliLegacySite, EveryReferenceIsFoundOnceWithItsForm) {
  const CliRun run = tree_.Run({"check", "-r", "site"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "site/Index.htm:1:42: case: Style/Main.CSS -> Style/Main.css\n"
            "site/Index.htm:2:36: case: scripts/menu.js -> Scripts/Menu.js\n"
            "site/Index.htm:3:31: case: images/BG.gif -> Images/BG.gif\n"
            "site/Index.htm:4:33: case: images/logo-over.GIF -> Images/Logo-Over.gif\n"
            "site/Index.htm:5:10: case: images/logo.gif -> Images/Logo.gif\n"
            "site/Index.htm:5:36: case: images/Stone&amp;Metals.JPG -> "
            "Images/Stone&amp;Metals.jpg\n"
            "site/Index.htm:7:23: case: /INC/top.htm -> /inc/top.htm\n"
            "site/Index.htm:8:10: case: \"Pages/about.htm\\n\" -> \"Pages/About.htm\\n\"\n"
            "site/Index.htm:10:31: case: images/Pic1.gif -> Images/pic1.gif\n"
            "site/Pages/About.htm:1:14: case: ../Scripts/menu.js -> ../Scripts/Menu.js\n"
            "site/Pages/About.htm:1:51: case: ../index.htm -> ../Index.htm\n"
            "site/Style/Main.css:1:24: case: ../Images/bg.GIF -> ../Images/BG.gif\n"
            "site/Style/Main.css:2:10: case: print.CSS -> print.css\n"
            // The menu runs in the root's page and in Pages/: its relative links
            // reach an entry (ignoring case) from one and nothing from the other.
            "site/Scripts/Menu.js:1:23: pages-disagree: index.htm -> Index.htm\n"
            "site/Scripts/Menu.js:2:25: pages-disagree: images/logo-over.gif -> "
            "Images/Logo-Over.gif\n");
  EXPECT_EQ(run.err,
            "6 files, 15 links checked: 13 case, 0 ambiguous, 0 missing, 0 outside, 0 backslash, "
            "2 pages-disagree\n");
  const CliRun json = tree_.Run({"check", "--format=json", "site/Style/Main.css"});
  EXPECT_NE(json.out.find("\"kind\":\"case\",\"in\":\"css-import\",\"link\":\"print.CSS\""),
            std::string::npos)
      << json.out;
}

TEST_F(CliLegacySite, FixRespellsEveryFormInItsOwnForm) {
  const CliRun fix = tree_.Run({"check", "--fix", "-r", "site"});
  EXPECT_EQ(fix.exitCode, 1) << "the scripts' disagreements are left";
  EXPECT_NE(fix.err.find("; 15 links in 4 files fixed\n"), std::string::npos) << fix.err;
  EXPECT_EQ(tree_.Read("site/Index.htm"),
            "<HTML><HEAD><LINK REL=stylesheet HREF = \"Style/Main.css\">\n"
            "<script language=\"JavaScript\" src=\"Scripts/Menu.js\"></script>\n"
            "<style>body { background: url(Images/BG.gif) }</style></HEAD>\n"
            "<BODY onLoad=\"MM_preloadImages('Images/Logo-Over.gif')\">\n"
            "<IMG SRC=Images/Logo.gif><img src=\"Images/Stone&amp;Metals.jpg\">\n"
            "<!-- <a href=\"Old/Gone.htm\">old</a> -->\n"
            "<!--#include virtual=\"/inc/top.htm\" -->\n"
            "<a href=\"Pages/About.htm\n\">about</a>\n"
            "<script>var pics = new Array('Images/pic1.gif', 'images/pic' + n + '.gif');</script>\n"
            "</BODY></HTML>\n");
  EXPECT_EQ(tree_.Read("site/Pages/About.htm"),
            "<script src=\"../Scripts/Menu.js\"></script><a href=../Index.htm>home</a>\n");
  EXPECT_EQ(tree_.Read("site/Style/Main.css"),
            "body { background: url(../Images/BG.gif) }\n@import \"print.css\";\n");
  EXPECT_EQ(tree_.Read("site/Scripts/Menu.js"),
            "menu.addItem(\"Home\", \"Index.htm\", \"\");\n"
            "MM_swapImage('Logo','','Images/Logo-Over.gif',1);\n");
  EXPECT_EQ(tree_.Read("site/_vti_cnf/Index.htm"), "<a href=\"NOWHERE.htm\">\n");
  const CliRun after = tree_.Run({"check", "-r", "site"});
  EXPECT_EQ(after.out.find(": case: "), std::string::npos) << after.out;
}

// A link out of the site is never followed by default, and never written
// through even with -L; a link met on a reference's way is named, not guessed at.
TEST_F(CliLegacySite, LinksOutOfTheSiteAreNeitherEnteredNorWritten) {
  tree_.AddFolder("victim");
  const std::string victim = "<a href=\"PAGE.htm\">me</a>\n";
  tree_.AddFile("victim/page.htm", victim);
  ASSERT_TRUE(tree_.AddFolderLink("site/evil", "victim"));
  tree_.AddFile("site/Pages/Out.htm", "<a href=\"../evil/page.htm\">x</a>\n");

  const CliRun plain = tree_.Run({"check", "--fix", "-r", "site"});
  EXPECT_EQ(plain.out.find("evil"), std::string::npos) << plain.out;
  EXPECT_NE(plain.err.find("quellor-cli: site/evil: symbolic link, not followed; links into it "
                           "are not checked\n"),
            std::string::npos)
      << plain.err;
  EXPECT_EQ(tree_.Read("victim/page.htm"), victim);

  const CliRun follow = tree_.Run({"check", "--fix", "-L", "-r", "site"});
  EXPECT_NE(follow.out.find("site/evil/page.htm:1:10: case: PAGE.htm -> page.htm\n"),
            std::string::npos)
      << follow.out;
  EXPECT_NE(follow.err.find("site/evil/page.htm: behind a symbolic link: checked, not fixed\n"),
            std::string::npos)
      << follow.err;
  EXPECT_EQ(tree_.Read("victim/page.htm"), victim) << "a write behind a link";
  EXPECT_EQ(follow.exitCode, 1);
}

class CliRename : public CliCheck {};

TEST_F(CliRename, PlansChildrenBeforeTheirFolderAndRefusesCollisions) {
  tree_.AddFolder("site/Docs/Old");
  tree_.AddFile("site/Docs/Old/Note.TXT");
  tree_.AddFile("site/Docs/Read.ME");
  const CliRun plan = tree_.Run({"rename", "-n", "-r", "site"});
  EXPECT_EQ(plan.exitCode, 1);
  EXPECT_EQ(plan.out,
            "site/Docs/Old/Note.TXT -> site/Docs/Old/note.txt\n"
            "site/Docs/Old -> site/Docs/old\n"
            "site/Docs/Read.ME -> site/Docs/read.me\n"
            "site/Docs -> site/docs\n");
  EXPECT_NE(plan.err.find("site/twins/a.htm: not renamed: A.htm, a.htm would share this name\n"),
            std::string::npos)
      << plan.err;
  EXPECT_NE(
      plan.err.find("4 to rename, 2 refused for a collision, 0 protected, 0 held, 0 failed; "),
      std::string::npos)
      << plan.err;
  EXPECT_EQ(tree_.Read("site/Docs/Old/Note.TXT"), "x") << "a dry run renamed";

  const CliRun run = tree_.Run({"rename", "-r", "site"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(tree_.Read("site/docs/old/note.txt"), "x");
  EXPECT_EQ(tree_.Read("site/docs/read.me"), "x");
  EXPECT_EQ(tree_.Read("site/twins/A.htm"), "x");
  EXPECT_EQ(tree_.Read("site/twins/a.htm"), "x");
}

TEST_F(CliRename, MasksLinksAndProtectedEntries) {
  tree_.AddFolder("outside/Inner");
  tree_.AddFile("outside/Inner/Deep.HTM");
  ASSERT_EQ(symlink("../outside", tree_.Path("site/Link").c_str()), 0);
  tree_.AddFile("site/Keep.TXT");
  tree_.AddFile("site/Page.HTM");
  tree_.AddFile("site/Locked.HTM");
  ASSERT_EQ(chmod(tree_.Path("site/Locked.HTM").c_str(), 0444), 0);
  const CliRun run = tree_.Run({"rename", "-r", "--mask=*.htm", "site"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("site/Locked.HTM: left as it is: read-only, hidden or system\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(tree_.Read("site/page.htm"), "x");
  EXPECT_EQ(tree_.Read("site/Keep.TXT"), "x");
  EXPECT_EQ(tree_.Read("site/Locked.HTM"), "x");
  struct stat info {};
  EXPECT_EQ(lstat(tree_.Path("site/link").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link itself was not renamed";
  EXPECT_EQ(tree_.Read("outside/Inner/Deep.HTM"), "x") << "rename followed a link";
}

// The whole move: links lowered (with either scope), then names, and the site
// checks clean.
TEST_F(CliRename, LoweredLinksAndNamesLeaveNothingToFind) {
  for (const char* scope : {"--links=all", "--links=local"}) {
    const std::string links = scope;
    const std::string site = "move" + links.substr(links.find('='));
    tree_.AddFolder(site + "/Pages");
    tree_.AddFile(site + "/Index.HTM",
                  "<a href=\"Pages/About.HTM#Team\">a</a> <img src=\"Logo.GIF\">\n"
                  "<a href=\"http://Example.COM/X\">x</a>");
    tree_.AddFile(site + "/Logo.GIF", "GIF89a");
    tree_.AddFile(site + "/Pages/About.HTM", "<a href='../Index.HTM'>home</a>");
    tree_.AddFile(site + "/Pages/Menu.JS", "m.addItem(\"Home\", \"../Index.HTM\", \"\");");
    // Fine on the disk it was made on, where the links follow the names' case.
    EXPECT_EQ(tree_.Run({"check", "-r", site}).out, "");
    EXPECT_EQ(tree_.Run({links, "-r", "--mask=*.htm", site}).exitCode, 0);
    EXPECT_EQ(tree_.Run({links, "-r", "--mask=*.js", site}).exitCode, 0);
    const CliRun between = tree_.Run({"check", "-r", site});
    EXPECT_EQ(between.exitCode, 1);
    EXPECT_NE(between.out.find(site + "/Index.HTM:1:10: case: pages/about.htm#"), std::string::npos)
        << between.out;
    const CliRun rename = tree_.Run({"rename", "-r", site});
    EXPECT_EQ(rename.exitCode, 0) << rename.err;
    const CliRun after = tree_.Run({"check", "-r", site});
    EXPECT_EQ(after.exitCode, 0) << after.out;
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.err,
              "3 files, 4 links checked: 0 case, 0 ambiguous, 0 missing, 0 outside, 0 backslash, "
              "0 pages-disagree\n");
  }
}

}  // namespace
}  // namespace quellor::testing
