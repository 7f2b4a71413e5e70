// The rename primitives never replace an entry, whatever the disk does with
// case; protected entries are told apart as the conversion tells them; and on
// a disk that tells case apart an alias of ours is told from a user's link.

#include "files/rename_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/files/scratch_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quellor {
namespace {

using testing::Protect;
using testing::Protection;
using testing::RawRead;
using testing::RawWrite;
using testing::ScratchFolder;
using testing::Unprotect;

SharedFolder Open(const ScratchFolder& folder) {
  const FolderOpening opening = OpenFolder(folder.path());
  EXPECT_TRUE(opening.folder) << DescribeFailure(opening.failure);
  return opening.folder;
}

TEST(RenameEntry, CaseOnlyRenamesOrRefusesWithoutLosingAnything) {
  enum class Outcome { kRenamed, kTaken, kMissing };
  const struct {
    std::vector<std::string> existing;  // each file holds its own name
    std::string from;
    std::string to;
    Outcome outcome;
    std::vector<std::string> after;
  } cases[] = {
      {{"A.htm"}, "A.htm", "a.htm", Outcome::kRenamed, {"a.htm"}},
      {{"Page.HTM", "x"}, "Page.HTM", "page.htm", Outcome::kRenamed, {"page.htm", "x"}},
      {{"A.htm", "b.htm"}, "A.htm", "b.htm", Outcome::kTaken, {"A.htm", "b.htm"}},
#ifndef _WIN32
      // Two names a case-sensitive disk holds side by side (Windows programs,
      // Wine's included, cannot make them).
      {{"A.htm", "a.htm"}, "A.htm", "a.htm", Outcome::kTaken, {"A.htm", "a.htm"}},
#endif
      {{"b.htm"}, "none.htm", "x.htm", Outcome::kMissing, {"b.htm"}},
  };
  for (const auto& c : cases) {
    const ScratchFolder folder;
    for (const std::string& name : c.existing) RawWrite(folder.File(name), name);
    const FileFailure failure = RenameCaseOnly(*Open(folder), c.from, c.to);
    switch (c.outcome) {
      case Outcome::kRenamed:
        EXPECT_FALSE(failure) << c.from << ": " << DescribeFailure(failure);
        break;
      case Outcome::kTaken:
        EXPECT_TRUE(IsNameTaken(failure)) << c.from << ": " << DescribeFailure(failure);
        break;
      case Outcome::kMissing:
        EXPECT_EQ(failure.problem, FileProblem::kNotFound) << DescribeFailure(failure);
        break;
    }
    EXPECT_EQ(folder.Names(), c.after) << c.from;
    for (const std::string& name : c.after) {
      const std::string expected = name == c.to && c.outcome == Outcome::kRenamed ? c.from : name;
      EXPECT_EQ(RawRead(folder.File(name)), expected) << name;
    }
  }
}

TEST(RenameEntry, ListingMarksFoldersProtectedEntriesAndSkipsTemporaries) {
  const ScratchFolder folder;
  RawWrite(folder.File("Plain.htm"), "x");
  RawWrite(folder.File("Locked.htm"), "x");
  RawWrite(folder.File(".page.htm.quellor-77-1.tmp"), "x");  // another run's
  Protect(folder.File("Locked.htm"), Protection::kReadOnly);
  std::vector<RenameCandidate> entries;
  const FileFailure failure = ListRenameCandidates(*Open(folder), entries);
  Unprotect(folder.File("Locked.htm"));
  ASSERT_FALSE(failure) << DescribeFailure(failure);
  ASSERT_EQ(entries.size(), 2u);
  for (const RenameCandidate& entry : entries) {
    EXPECT_EQ(entry.kind, EntryKind::kFile) << entry.name;
    EXPECT_FALSE(entry.aliasOf) << entry.name;
    EXPECT_EQ(entry.isProtected, entry.name == "Locked.htm") << entry.name;
  }
}

#ifndef _WIN32
std::string LinkTarget(const std::string& path) {
  char target[256] = {};
  const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  return length < 0 ? "" : std::string(target, static_cast<std::size_t>(length));
}

TEST(RenameEntry, AliasLifeCycle) {
  const ScratchFolder folder;
  ASSERT_EQ(mkdir(folder.File("Images").c_str(), 0755), 0);
  RawWrite(folder.File("Images/x"), "x");
  const SharedFolder open = Open(folder);
  EXPECT_FALSE(FolderIgnoresCase(*open, "Images"));

  ASSERT_FALSE(MakeAlias(*open, "Images", "images"));
  EXPECT_EQ(RawRead(folder.File("images/x")), "x") << "the new name resolves";
  EXPECT_EQ(LinkTarget(folder.File("images")), "Images");
  EXPECT_TRUE(IsNameTaken(MakeAlias(*open, "Images", "images"))) << "an alias never replaces";
  std::vector<RenameCandidate> listed;
  ASSERT_FALSE(ListRenameCandidates(*open, listed));
  ASSERT_EQ(listed.size(), 2u);
  for (const RenameCandidate& entry : listed) {
    if (entry.name == "images") {
      EXPECT_EQ(entry.aliasOf.value_or("?"), "Images");
    } else {
      EXPECT_FALSE(entry.aliasOf);
    }
  }

  ASSERT_FALSE(TakeOverAlias(*open, "Images", "images"));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"images"});
  struct stat info {};
  ASSERT_EQ(lstat(folder.File("images").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode)) << "the folder itself took the name";
  EXPECT_EQ(RawRead(folder.File("images/x")), "x");
}

// A link the user made, even one that looks like ours, is never taken for an
// alias: it is neither replaced nor removed.
TEST(RenameEntry, UserLinksAreNotAliases) {
  const ScratchFolder folder;
  RawWrite(folder.File("Page.htm"), "page");
  ASSERT_EQ(symlink("Page.htm", folder.File("page.htm").c_str()), 0);
  const SharedFolder open = Open(folder);
  std::vector<RenameCandidate> listed;
  ASSERT_FALSE(ListRenameCandidates(*open, listed));
  for (const RenameCandidate& entry : listed) EXPECT_FALSE(entry.aliasOf) << entry.name;
  EXPECT_EQ(TakeOverAlias(*open, "Page.htm", "page.htm").problem, FileProblem::kChanged);
  EXPECT_EQ(RemoveAlias(*open, "page.htm").problem, FileProblem::kChanged);
  EXPECT_EQ(LinkTarget(folder.File("page.htm")), "Page.htm");
  EXPECT_EQ(RawRead(folder.File("Page.htm")), "page");
}

// A link a killed run left under a temporary name (an alias before it took its
// name, or a user's old link in the middle of its retargeting) is listed as
// stale and removed; one of a running process is not ours to touch.
TEST(RenameEntry, LinksOfKilledRunsUnderTemporaryNamesAreStale) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const ScratchFolder folder;
  RawWrite(folder.File("Page.htm"), "x");
  const std::string killed = ".page.htm.quellor-" + std::to_string(child) + "-3.tmp";
  const std::string running = ".page.htm.quellor-" + std::to_string(getpid()) + "-4.tmp";
  ASSERT_EQ(symlink("Page.htm", folder.File(killed).c_str()), 0);
  ASSERT_EQ(symlink("Page.htm", folder.File(running).c_str()), 0);
  const SharedFolder open = Open(folder);
  std::vector<RenameCandidate> listed;
  ASSERT_FALSE(ListRenameCandidates(*open, listed));
  ASSERT_EQ(listed.size(), 2u);
  for (const RenameCandidate& entry : listed) {
    EXPECT_NE(entry.name, running);
    EXPECT_EQ(entry.aliasOf.has_value(), entry.name == killed) << entry.name;
  }
  EXPECT_EQ(RemoveAlias(*open, running).problem, FileProblem::kChanged);
  EXPECT_FALSE(RemoveAlias(*open, killed));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{running, "Page.htm"}));
}
#endif

}  // namespace
}  // namespace quellor
