#include "files/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace quellor {
namespace {

constexpr PathRules kPosix = PathRules::kPosix;
constexpr PathRules kWindows = PathRules::kWindows;

// What a failing row shows: which rules, which path.
std::string Row(PathRules rules, const char* path) {
  return std::string(rules == kPosix ? "POSIX \"" : "Windows \"") + path + "\"";
}

TEST(Paths, FolderAndNameSplitAtTheLastSeparator) {
  const struct {
    PathRules rules;
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {kPosix, "site/page.htm", "site/", "page.htm"},
      {kPosix, "page.htm", "", "page.htm"},
      {kPosix, "/page.htm", "/", "page.htm"},
      {kPosix, "/", "/", ""},
      {kPosix, "", "", ""},
      {kPosix, "site//", "site//", ""},
      {kPosix, "a\\b.htm", "", "a\\b.htm"},  // a backslash is part of a POSIX name
      {kPosix, "C:page.htm", "", "C:page.htm"},
      {kPosix, "//server/share/p.htm", "//server/share/", "p.htm"},
      {kWindows, "site\\page.htm", "site\\", "page.htm"},
      {kWindows, "site/page.htm", "site/", "page.htm"},
      {kWindows, "a\\b/c.htm", "a\\b/", "c.htm"},
      {kWindows, "C:page.htm", "C:", "page.htm"},  // drive C's current folder
      {kWindows, "C:\\page.htm", "C:\\", "page.htm"},
      {kWindows, "C:\\", "C:\\", ""},
      {kWindows, "C:", "C:", ""},
      {kWindows, "\\\\server\\share\\page.htm", "\\\\server\\share\\", "page.htm"},
      {kWindows, "\\\\server\\share\\", "\\\\server\\share\\", ""},
      {kWindows, "page.htm", "", "page.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Row(c.rules, c.path));
    EXPECT_EQ(FolderOfPath(c.path, c.rules), c.folder);
    EXPECT_EQ(NameOfPath(c.path, c.rules), c.name);
    EXPECT_EQ(NamesAFile(c.path, c.rules), *c.name != '\0');
  }
}

TEST(Paths, SeparatorsOfEachSystem) {
  EXPECT_TRUE(IsPathSeparator('/', kPosix));
  EXPECT_FALSE(IsPathSeparator('\\', kPosix));
  EXPECT_TRUE(IsPathSeparator('/', kWindows));
  EXPECT_TRUE(IsPathSeparator('\\', kWindows));
  EXPECT_FALSE(IsPathSeparator(':', kWindows));
  EXPECT_TRUE(IsPathSeparator(kPathSeparator));
}

TEST(Paths, TrailingSeparatorsTakenAwayAndAdded) {
  const struct {
    PathRules rules;
    const char* path;
    const char* without;
    const char* with;
  } cases[] = {
      {kPosix, "", "", ""},  // the current folder
      {kPosix, "site", "site", "site/"},
      {kPosix, "site/", "site", "site/"},
      {kPosix, "site//", "site", "site//"},
      {kPosix, "/", "/", "/"},
      {kPosix, "//", "/", "//"},
      {kPosix, "a\\", "a\\", "a\\/"},
      {kPosix, "C:", "C:", "C:/"},
      {kWindows, "", "", ""},
      {kWindows, "site", "site", "site\\"},
      {kWindows, "site\\/", "site", "site\\/"},
      {kWindows, "site/", "site", "site/"},
      {kWindows, "\\", "\\", "\\"},
      {kWindows, "C:", "C:", "C:"},  // a separator would make it the drive's root
      {kWindows, "C:\\", "C:", "C:\\"},
      {kWindows, "C:Docs", "C:Docs", "C:Docs\\"},
      {kWindows, "\\\\server\\share", "\\\\server\\share", "\\\\server\\share\\"},
      {kWindows, "\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Row(c.rules, c.path));
    EXPECT_EQ(WithoutTrailingSeparators(c.path, c.rules), c.without);
    EXPECT_EQ(WithTrailingSeparator(c.path, c.rules), c.with);
  }
}

TEST(Paths, DiffPathIsRelativeWithForwardSlashes) {
  const struct {
    PathRules rules;
    const char* path;
    const char* diffPath;
  } cases[] = {
      {kPosix, "site/page.htm", "site/page.htm"},
      {kPosix, "./site/page.htm", "site/page.htm"},
      {kPosix, "/srv/site/page.htm", "srv/site/page.htm"},
      {kPosix, ".//./page.htm", "page.htm"},
      {kPosix, "../page.htm", "../page.htm"},
      {kPosix, "C:\\page.htm", "C:\\page.htm"},
      {kPosix, ".hidden/page.htm", ".hidden/page.htm"},
      {kWindows, "C:\\site\\page.htm", "site/page.htm"},
      {kWindows, "c:page.htm", "page.htm"},
      {kWindows, ".\\site\\page.htm", "site/page.htm"},
      {kWindows, "\\\\server\\share\\page.htm", "server/share/page.htm"},
      {kWindows, "1:\\page.htm", "1:/page.htm"},  // not a drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Row(c.rules, c.path));
    EXPECT_EQ(DiffPath(c.path, c.rules), c.diffPath);
  }
}

}  // namespace
}  // namespace quellor
