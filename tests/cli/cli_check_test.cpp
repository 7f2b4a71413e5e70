// quellor-cli check and rename over small sites on disk: exact findings, what
// --fix changes, renames that never lose anything, and the whole move of a site
// to a case-sensitive server.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/json_text.h"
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
    tree_.AddFile("site/pages/notes.txt", "href=\"NONE\"");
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
            "4 files, 8 links checked: 3 case, 1 ambiguous, 1 missing, 1 outside, 1 backslash\n");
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
       "site/pages/notes.txt:1:7: missing: NONE\n",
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
  EXPECT_EQ(run.out,
            "{\"file\":\"site/x.htm\",\"line\":2,\"column\":11,\"kind\":\"missing\","
            "\"link\":\"Caf\xC3\xA9/\\udccf\",\"fix\":null}\n"
            "{\"file\":\"site/pages/about.htm\",\"line\":1,\"column\":10,\"kind\":\"case\","
            "\"link\":\"../Index.htm?A=B#Top\",\"fix\":\"../index.htm?A=B#Top\"}\n");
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
              "3 files, 4 links checked: 0 case, 0 ambiguous, 0 missing, 0 outside, 0 backslash\n");
  }
}

}  // namespace
}  // namespace quellor::testing
