// Renames inside one folder never replace an entry, whatever the disk does with
// case; protected entries are told apart as the conversion tells them.

#include "files/rename_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/files/scratch_folder.h"

namespace quellor {
namespace {

using testing::Protect;
using testing::Protection;
using testing::RawRead;
using testing::RawWrite;
using testing::ScratchFolder;
using testing::Unprotect;

TEST(RenameEntry, RenamesOrRefusesWithoutLosingAnything) {
  const struct {
    std::vector<std::string> existing;  // each file holds its own name
    std::string from;
    std::string to;
    RenameResult result;
    std::vector<std::string> after;
  } cases[] = {
      {{"A.htm"}, "A.htm", "a.htm", RenameResult::kRenamed, {"a.htm"}},
      {{"Page.HTM", "x"}, "Page.HTM", "page.htm", RenameResult::kRenamed, {"page.htm", "x"}},
      {{"A.htm", "b.htm"}, "A.htm", "b.htm", RenameResult::kTargetExists, {"A.htm", "b.htm"}},
#ifndef _WIN32
      // Two names a case-sensitive disk holds side by side (Windows programs,
      // Wine's included, cannot make them).
      {{"A.htm", "a.htm"}, "A.htm", "a.htm", RenameResult::kTargetExists, {"A.htm", "a.htm"}},
#endif
      {{"b.htm"}, "none.htm", "x.htm", RenameResult::kFailed, {"b.htm"}},
  };
  for (const auto& c : cases) {
    const ScratchFolder folder;
    for (const std::string& name : c.existing) RawWrite(folder.File(name), name);
    EXPECT_EQ(RenameWithoutReplacing(folder.path(), c.from, c.to), c.result) << c.from;
    EXPECT_EQ(folder.Names(), c.after) << c.from;
    for (const std::string& name : c.after) {
      const std::string expected =
          name == c.to && c.result == RenameResult::kRenamed ? c.from : name;
      EXPECT_EQ(RawRead(folder.File(name)), expected) << name;
    }
  }
}

TEST(RenameEntry, ListingMarksFoldersAndProtectedEntries) {
  const ScratchFolder folder;
  RawWrite(folder.File("Plain.htm"), "x");
  RawWrite(folder.File("Locked.htm"), "x");
  Protect(folder.File("Locked.htm"), Protection::kReadOnly);
  const std::optional<std::vector<PlainEntry>> entries = ListPlainEntries(folder.path());
  Unprotect(folder.File("Locked.htm"));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  for (const PlainEntry& entry : *entries) {
    EXPECT_FALSE(entry.isFolder) << entry.name;
    EXPECT_FALSE(entry.isLink) << entry.name;
    EXPECT_EQ(entry.isProtected, entry.name == "Locked.htm") << entry.name;
  }
  EXPECT_FALSE(ListPlainEntries(folder.File("none") + "/"));
}

}  // namespace
}  // namespace quellor
