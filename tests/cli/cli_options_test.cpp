// quellor-cli's options for sites: which files a folder search takes, --null,
// --diff (checked by patch and git apply), --backup, and several jobs giving
// exactly what one job gives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scratch_site.h"

namespace quellor::testing {
namespace {

using namespace std::string_literals;

const std::string kMixedCase = "<a href=\"Index.HTM\">Home</a>\n";
const std::string kLowered = "<a href=\"index.htm\">Home</a>\n";

// The names in a list of paths printed one per line, without their folders, sorted.
std::vector<std::string> Names(const std::string& printed, char separator = '\n') {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end = printed.find(separator); end != std::string::npos;
       end = printed.find(separator, start)) {
    const std::string path = printed.substr(start, end - start);
    names.push_back(path.substr(path.rfind('/') + 1));
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A site with the folders of version control and of authoring tools, minified
// scripts and a folder to exclude.
class CliSite : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {".git/objects", ".svn", ".HG", "js", "old", "_vti_cnf", "_VTI_PVT",
                               "_notes", "_derived", "_Private"}) {
      tree_.AddFolder(folder);
    }
    for (const char* name :
         {"index.htm", "menu.js", ".git/config.htm", ".git/objects/x.htm", ".svn/entries.htm",
          ".HG/store.htm", "js/app.js", "js/app.min.js", "old/page.htm", "_vti_cnf/cnf.htm",
          "_VTI_PVT/pvt.htm", "_notes/notes.htm", "_derived/derived.htm", "_Private/private.htm"}) {
      tree_.AddFile(name, kMixedCase);
    }
  }

  ScratchSite tree_;
};

TEST_F(CliSite, MasksExcludesAndToolFoldersChooseTheFiles) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> names;
  } cases[] = {
      {{"--mask=*.htm"}, {"index.htm", "page.htm"}},
      {{"--mask=*.htm", "--mask=*.JS"},
       {"app.js", "app.min.js", "index.htm", "menu.js", "page.htm"}},
      {{"--mask=*.js", "--exclude=*.min.js"}, {"app.js", "menu.js"}},
      {{"--mask=", "--exclude=old", "--exclude=JS"}, {"index.htm", "menu.js"}},
      {{"--mask=*.htm", "--mask="}, {"app.js", "app.min.js", "index.htm", "menu.js", "page.htm"}},
      {{"--mask=*.*"}, {"app.js", "app.min.js", "index.htm", "menu.js", "page.htm"}},
      {{"--mask=.git*", "--mask=*.htm"}, {"config.htm", "index.htm", "page.htm", "x.htm"}},
      {{"--mask=.svn*", "--mask=*.htm", "--exclude=old"}, {"entries.htm", "index.htm"}},
      {{"--mask=.git*", "--mask=*.htm", "--exclude=.git"}, {"index.htm", "page.htm"}},
      {{"--mask=_vti_cnf*", "--mask=*.htm"}, {"cnf.htm", "index.htm", "page.htm"}},
      {{"--mask=_NOTES*", "--mask=_private*", "--mask=*.htm"},
       {"index.htm", "notes.htm", "page.htm", "private.htm"}},
      {{"--mask=_vti_*", "--mask=*.htm"}, {"cnf.htm", "index.htm", "page.htm", "pvt.htm"}},
      {{"--mask=_*", "--mask=*.htm"}, {"index.htm", "page.htm"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-r", "--list", tree_.Root()});
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Names(run.out), c.names) << ::testing::PrintToString(args);
  }
  // Named as a path, such a folder is searched like any other.
  const CliRun named = RunCli({"-r", "--list", "--mask=*.htm", tree_.Path(".git")});
  EXPECT_EQ(Names(named.out), (std::vector<std::string>{"config.htm", "x.htm"}));
  const CliRun cnf = RunCli({"-r", "--list", "--mask=*.htm", tree_.Path("_vti_cnf")});
  EXPECT_EQ(Names(cnf.out), (std::vector<std::string>{"cnf.htm"}));
}

TEST_F(CliSite, NullEndsEachPrintedPath) {
  tree_.AddFile("new\nline.htm", kMixedCase);
  const std::string odd = tree_.Path("new\nline.htm");
  for (const char* option : {"--list", "--dry-run"}) {
    const CliRun run = RunCli({option, "-0", "--mask=*.htm", tree_.Root()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Names(run.out, '\0'), (std::vector<std::string>{"index.htm", "new\nline.htm"}))
        << option;
    EXPECT_NE(run.out.find(odd + '\0'), std::string::npos);
  }
}

// Files whose diffs test the format's corners: hunks far apart and close
// together, Windows-1251 text with CRLF lines, a last line without a line break,
// and the closing quote or comma the passes add at the very end.
class CliDiff : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddFolder("site/sub/deeper");
    std::string lines;
    for (int i = 1; i <= 30; ++i) {
      const bool link = i == 2 || i == 12 || i == 19 || i == 30;
      lines += link ? "<a href=\"Line-" + std::to_string(i) + ".HTM\">\n"
                    : "text " + std::to_string(i) + "\n";
    }
    tree_.AddFile("site/long.htm", lines);
    tree_.AddFile("site/cp1251.htm",
                  "\xCF\xF0\xE8\r\n<a href=\"\xCD\xEE\xE2\xEE\xF1\xF2\xE8.HTM\">\r\n\xC0\r\n");
    tree_.AddFile("site/no-break.htm", "x\n<img src='A.GIF'>");
    tree_.AddFile("site/open-value.htm", "x\n<a href=\"A.HTM\n");
    tree_.AddFile("site/sub/deeper/menu.js", "addItem(\"A\",\"B.HTM\")");
    tree_.AddFile("site/same.htm", "nothing to lower\n");
    tree_.AddFile("site/empty.htm", "");
  }

  CliRun Run(const std::vector<std::string>& options) const {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-r", "--mask=", "site"});
    return tree_.Run(args);
  }

  ScratchSite tree_;
};

TEST_F(CliDiff, PatchAndGitApplyMakeTheConvertedTree) {
  ASSERT_TRUE(
      tree_.Shell("cp -r site pristine && mkdir by-patch by-git && "
                  "cp -r site by-patch/ && cp -r site by-git/"));
  const CliRun diff = Run({"--diff", "-j4"});
  EXPECT_EQ(diff.exitCode, 0);
  EXPECT_EQ(diff.err, "5 to convert, 2 unchanged, 0 failed\n");
  EXPECT_TRUE(tree_.Shell("diff -r pristine site >/dev/null")) << "--diff wrote to the files";
  EXPECT_NE(diff.out.find("--- a/site/long.htm\n+++ b/site/long.htm\n@@ -1,5 +1,5 @@\n"),
            std::string::npos)
      << diff.out;
  EXPECT_EQ(diff.out.find("same.htm"), std::string::npos);
  tree_.AddFile("site.diff", diff.out);

  ASSERT_EQ(Run({}).exitCode, 0);
  EXPECT_TRUE(tree_.Shell("cd by-patch && patch -s -p1 <../site.diff"));
  EXPECT_TRUE(tree_.Shell("diff -r site by-patch/site"));
  EXPECT_TRUE(tree_.Shell("cd by-git && git apply ../site.diff"));
  EXPECT_TRUE(tree_.Shell("diff -r site by-git/site"));
}

TEST_F(CliDiff, EachFileAsDiffUShowsIt) {
  for (const char* name :
       {"long.htm", "cp1251.htm", "no-break.htm", "open-value.htm", "sub/deeper/menu.js"}) {
    const std::string path = "site/"s + name;
    ASSERT_TRUE(tree_.Shell("cp '" + path + "' converted"));
    ASSERT_EQ(tree_.Run({"converted"}).exitCode, 0);
    ASSERT_TRUE(tree_.Shell("diff -u --label a/" + path + " --label b/" + path + " '" + path +
                            "' converted >expected; [ $? = 1 ]"));
    const CliRun run = tree_.Run({"--diff", "./" + path});
    EXPECT_EQ(run.out, tree_.Read("expected")) << name;
  }
}

TEST_F(CliDiff, ColouredOnATerminalUnlessToldOtherwise) {
  const struct {
    std::vector<std::string> options;
    std::string environment;
    bool terminal;
    bool coloured;
  } cases[] = {
      {{"--diff"}, "", true, true},
      {{"--diff"}, "NO_COLOR=1", true, false},
      {{"--diff"}, "NO_COLOR=", true, true},
      {{"--diff", "--color=never"}, "", true, false},
      {{"--diff", "--color=auto"}, "", false, false},
      {{"--diff", "--color=always"}, "NO_COLOR=1", false, true},
      {{"--diff", "--color"}, "", false, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-r", "--mask=", tree_.Path("site")});
    CliInput in;
    in.environment = c.environment;
    const CliRun run = c.terminal ? RunCliOnTerminal(args, c.environment) : RunCli(args, in);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("open-value.htm"), std::string::npos);
    EXPECT_EQ(run.out.find("\x1b[") != std::string::npos, c.coloured)
        << ::testing::PrintToString(args) << " " << c.environment;
  }
}

mode_t Mode(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(CliBackup, KeepsTheOriginalBesideTheConvertedFile) {
  const struct {
    const char* option;
    const char* suffix;
  } cases[] = {{"--backup", ".orig"}, {"--backup=.bak", ".bak"}, {"--backup=~", "~"}};
  for (const auto& c : cases) {
    ScratchSite tree;
    tree.AddFile("a.htm", kMixedCase);
    tree.AddFile("same.htm", "plain");
    const std::string file = tree.Path("a.htm");
    const std::string same = tree.Path("same.htm");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const CliRun run = RunCli({c.option, file, same});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(file), kLowered);
    EXPECT_EQ(ReadBytes(file + c.suffix), kMixedCase) << c.option;
    EXPECT_EQ(Mode(file + c.suffix), 0640U) << "a backup must be no more readable than its file";
    EXPECT_FALSE(Exists(same + c.suffix)) << "a file left unchanged needs no backup";
  }
}

TEST(CliBackup, NeverReplacesABackupNorLeavesOneForAFileNotWritten) {
  ScratchSite tree;
  for (const char* name : {"taken.htm", "read-only.htm", "good.htm"}) {
    tree.AddFile(name, kMixedCase);
  }
  tree.AddFile("taken.htm.orig", "an older original");
  const std::string taken = tree.Path("taken.htm");
  const std::string readOnly = tree.Path("read-only.htm");
  const std::string good = tree.Path("good.htm");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const CliRun run = RunCli({"--backup", taken, readOnly, good});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("quellor-cli: " + taken + ": backup " + taken + ".orig already exists"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("quellor-cli: " + readOnly + ": read-only"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 converted, 0 unchanged, 2 failed\n"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(taken), kMixedCase);
  EXPECT_EQ(ReadBytes(taken + ".orig"), "an older original");
  EXPECT_EQ(ReadBytes(readOnly), kMixedCase);
  EXPECT_FALSE(Exists(readOnly + ".orig"));
  EXPECT_EQ(ReadBytes(good + ".orig"), kMixedCase);
}

// The same site twice, with files that convert, stay, are read-only or cannot
// be read (dangling links): one job and many must convert the same files and
// print the same, byte for byte.
TEST(CliJobs, ManyJobsDoExactlyWhatOneJobDoes) {
  ScratchSite tree;
  tree.AddFolder("one/site");
  for (int folder = 0; folder < 4; ++folder) {
    const std::string base = "one/site/f" + std::to_string(folder);
    tree.AddFolder(base);
    for (int i = 0; i < 90; ++i) {
      const std::string path = tree.Path(base + "/p" + std::to_string(i) + ".htm");
      if (i % 23 == 5) {
        ASSERT_EQ(symlink("missing.htm", path.c_str()), 0);
        continue;
      }
      WriteBytes(path, i % 3 == 0 ? "plain " + std::to_string(i) : kMixedCase + std::to_string(i));
      if (i % 17 == 3) {
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
      }
    }
  }
  // -L: the dangling links are then files to convert, and fail.
  const std::vector<std::string> common = {"-r", "-L", "--mask=*.htm", "site"};
  const struct {
    const char* copy;
    std::vector<std::string> jobs;
  } runs[] = {{"one", {"-j1"}}, {"eight", {"-j8"}}, {"default", {}}, {"many", {"--jobs=64"}}};
  std::vector<CliRun> results;
  for (const auto& run : runs) {
    if (std::string(run.copy) != "one") {
      ASSERT_TRUE(tree.Shell("cp -a one "s + run.copy));
    }
  }
  for (const auto& run : runs) {
    std::vector<std::string> args = run.jobs;
    args.insert(args.end(), common.begin(), common.end());
    std::vector<std::string> dryArgs = args;
    dryArgs.insert(dryArgs.begin(), "-n");
    results.push_back(tree.Run(dryArgs, run.copy));
    results.push_back(tree.Run(args, run.copy));
  }
  EXPECT_EQ(results[1].exitCode, 1);
  EXPECT_NE(results[1].err.find(": no such file or folder\n"), std::string::npos) << results[1].err;
  EXPECT_NE(results[1].err.find(": read-only"), std::string::npos);
  for (std::size_t i = 2; i < results.size(); ++i) {
    EXPECT_EQ(results[i].exitCode, results[i % 2].exitCode) << runs[i / 2].copy;
    EXPECT_EQ(results[i].out, results[i % 2].out) << runs[i / 2].copy;
    EXPECT_EQ(results[i].err, results[i % 2].err) << runs[i / 2].copy;
  }
  for (const auto& run : runs) {
    EXPECT_TRUE(tree.Shell("diff -r --no-dereference one "s + run.copy)) << run.copy;
  }
}

}  // namespace
}  // namespace quellor::testing
