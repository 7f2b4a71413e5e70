// The per-file update on its own, on both systems (natively and under Wine):
// what it does to one file in each situation the CLI and the window meet,
// judged from outside (content, times, the folder's names). One table, its
// rows marked where only one system has the situation.

#include "files/file_update.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "files/whole_file.h"
#include "files/write_gate.h"
#include "tests/files/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/files/lock_holder_process.h"
#else
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace quellor {
namespace {

using testing::Protection;
using testing::RawRead;
using testing::RawWrite;
using testing::ScratchFolder;
using Names = std::vector<std::string>;
using Keeper = std::shared_ptr<void>;  // whatever a case holds until the update ends

enum class Systems { kBoth, kPosix, kWindows };

#ifdef _WIN32
constexpr Systems kThisSystem = Systems::kWindows;
#else
constexpr Systems kThisSystem = Systems::kPosix;
#endif

bool RunsHere(Systems systems) { return systems == Systems::kBoth || systems == kThisSystem; }

void Uppercase(std::string& text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}

void Unchanged(std::string&) {}

Keeper Protected(const ScratchFolder& folder, Protection protection) {
  testing::Protect(folder.File("page.txt"), protection);
  return nullptr;
}

#ifdef _WIN32
Keeper HeldByAnotherProgram(const ScratchFolder& folder, const char* mode) {
  auto holder = std::make_shared<testing::LockHolderProcess>(folder.File("page.txt"), mode);
  EXPECT_TRUE(holder->ready()) << holder->report();
  return holder;
}

void Rename(const std::string& from, const std::string& to) {
  EXPECT_TRUE(::MoveFileA(from.c_str(), to.c_str()));
}

void Remove(const std::string& path) { EXPECT_TRUE(::DeleteFileA(path.c_str())); }

// Another program opening the file for writing while we hold it.
void TryToWrite(const ScratchFolder& folder) {
  HANDLE writer = ::CreateFileA(folder.File("page.txt").c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
}
#else
Keeper HeldByAnotherProgram(const ScratchFolder&, const char*) { return nullptr; }

void Rename(const std::string& from, const std::string& to) {
  EXPECT_EQ(::rename(from.c_str(), to.c_str()), 0);
}

void Remove(const std::string& path) { EXPECT_EQ(::unlink(path.c_str()), 0); }

void TryToWrite(const ScratchFolder&) {}
#endif

// An editor's save: the old file renamed away, a new one written in its place.
void SavedByEditor(const ScratchFolder& folder) {
  Rename(folder.File("page.txt"), folder.File("page.bak"));
  RawWrite(folder.File("page.txt"), "theirs");
}

struct Case {
  const char* what;
  Systems systems;
  std::function<Keeper(const ScratchFolder&)> prepare;  // page.txt holds "old" first
  // Runs between the read and the replace, as another program would.
  std::function<void(const ScratchFolder&)> meanwhile;
  TextTransform transform;
  UpdateMode mode;
  const char* backup;  // the backup's name, or nullptr for none
  UpdateStatus status;
  FileProblem problem;
  const char* after;  // page.txt afterwards; nullptr: gone
  Names names;        // the folder afterwards
};

const Case kCases[] = {
    {"a changed text replaces the file",
     Systems::kBoth,
     nullptr,
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "OLD",
     {"page.txt"}},
    {"a text flushed with other writers' replaces it too",
     Systems::kBoth,
     nullptr,
     nullptr,
     Uppercase,
     UpdateMode::kWriteAmongMany,
     nullptr,
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "OLD",
     {"page.txt"}},
    {"the same bytes leave it untouched",
     Systems::kBoth,
     nullptr,
     nullptr,
     Unchanged,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kUnchanged,
     FileProblem::kNone,
     "old",
     {"page.txt"}},
    {"the window's batch writes the same bytes back all the same",
     Systems::kBoth,
     nullptr,
     nullptr,
     Unchanged,
     UpdateMode::kWriteAlways,
     nullptr,
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "old",
     {"page.txt"}},
    {"a dry run writes nothing",
     Systems::kBoth,
     nullptr,
     nullptr,
     Uppercase,
     UpdateMode::kDryRun,
     nullptr,
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "old",
     {"page.txt"}},
    {"a longer text",
     Systems::kBoth,
     nullptr,
     nullptr,
     [](std::string& t) { t += "er"; },
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "older",
     {"page.txt"}},
    {"read-only (no write bit, also for root) is left alone",
     Systems::kBoth,
     [](const ScratchFolder& f) { return Protected(f, Protection::kReadOnly); },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kReadOnly,
     "old",
     {"page.txt"}},
    {"a read-only file that needs no change is simply unchanged",
     Systems::kBoth,
     [](const ScratchFolder& f) { return Protected(f, Protection::kReadOnly); },
     nullptr,
     Unchanged,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kUnchanged,
     FileProblem::kNone,
     "old",
     {"page.txt"}},
    {"hidden is left alone (Wine would empty it on an open for writing)",
     Systems::kWindows,
     [](const ScratchFolder& f) { return Protected(f, Protection::kHidden); },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kHiddenOrSystem,
     "old",
     {"page.txt"}},
    {"system is left alone",
     Systems::kWindows,
     [](const ScratchFolder& f) { return Protected(f, Protection::kSystem); },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kHiddenOrSystem,
     "old",
     {"page.txt"}},
    {"hidden with nothing to convert is unchanged, not failed",
     Systems::kWindows,
     [](const ScratchFolder& f) { return Protected(f, Protection::kHidden); },
     nullptr,
     Unchanged,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kUnchanged,
     FileProblem::kNone,
     "old",
     {"page.txt"}},
    {"a second hard link is never split",
     Systems::kBoth,
     [](const ScratchFolder& f) {
       testing::HardLink(f.File("page.txt"), f.File("b"));
       return Keeper();
     },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kHardLinks,
     "old",
     {"b", "page.txt"}},
    {"another program writing to it",
     Systems::kWindows,
     [](const ScratchFolder& f) { return HeldByAnotherProgram(f, "write read"); },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kLocked,
     "old",
     {"page.txt"}},
    {"another program reading it without letting it be replaced",
     Systems::kWindows,
     [](const ScratchFolder& f) { return HeldByAnotherProgram(f, "read read"); },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kLocked,
     "old",
     {"page.txt"}},
    {"running out of memory is the file's failure",
     Systems::kBoth,
     nullptr,
     nullptr,
     [](std::string&) { throw std::bad_alloc(); },
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kOutOfMemory,
     "old",
     {"page.txt"}},
    {"a writer is kept out until the replace",
     Systems::kWindows,
     nullptr,
     TryToWrite,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "OLD",
     {"page.txt"}},
    {"an editor saves by renaming the old file away and writing a new one",
     Systems::kBoth,
     nullptr,
     SavedByEditor,
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kChanged,
     "theirs",
     {"page.bak", "page.txt"}},
    {"the file is removed: it is not recreated",
     Systems::kBoth,
     nullptr,
     [](const ScratchFolder& f) { Remove(f.File("page.txt")); },
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kVanished,
     nullptr,
     {}},
    {"another program appends to it",
     Systems::kPosix,
     nullptr,
     [](const ScratchFolder& f) { RawWrite(f.File("page.txt"), "old and more"); },
     Uppercase,
     UpdateMode::kWrite,
     nullptr,
     UpdateStatus::kFailed,
     FileProblem::kChanged,
     "old and more",
     {"page.txt"}},
    {"a backup keeps the bytes that were read",
     Systems::kBoth,
     nullptr,
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     "page.txt.orig",
     UpdateStatus::kReplaced,
     FileProblem::kNone,
     "OLD",
     {"page.txt", "page.txt.orig"}},
    {"a backup is only made when the file changes",
     Systems::kBoth,
     nullptr,
     nullptr,
     Unchanged,
     UpdateMode::kWrite,
     "page.txt.orig",
     UpdateStatus::kUnchanged,
     FileProblem::kNone,
     "old",
     {"page.txt"}},
    {"a backup whose name is taken leaves the file alone",
     Systems::kBoth,
     [](const ScratchFolder& f) {
       RawWrite(f.File("page.txt.orig"), "older");
       return Keeper();
     },
     nullptr,
     Uppercase,
     UpdateMode::kWrite,
     "page.txt.orig",
     UpdateStatus::kFailed,
     FileProblem::kExists,
     "old",
     {"page.txt", "page.txt.orig"}},
    {"a backup goes again when the replace is refused",
     Systems::kBoth,
     nullptr,
     SavedByEditor,
     Uppercase,
     UpdateMode::kWrite,
     "page.txt.orig",
     UpdateStatus::kFailed,
     FileProblem::kChanged,
     "theirs",
     {"page.bak", "page.txt"}},
};

TEST(UpdateFile, OneFileInEachSituation) {
  for (const Case& c : kCases) {
    if (!RunsHere(c.systems)) continue;
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch;
    const std::string page = scratch.File("page.txt");
    RawWrite(page, "old");
    testing::MakeOld(page);
    Keeper kept = c.prepare ? c.prepare(scratch) : nullptr;
    const FolderOpening opening = OpenFolder(scratch.path());
    ASSERT_TRUE(opening.folder);
    const TextTransform transform = [&](std::string& text) {
      if (c.meanwhile) c.meanwhile(scratch);
      c.transform(text);
    };
    const UpdateOptions options{c.mode, c.backup != nullptr ? c.backup : ""};
    const UpdateOutcome outcome = UpdateFile(*opening.folder, "page.txt", transform, options);
    kept.reset();
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.failure.problem, c.problem);
    EXPECT_EQ(outcome.backupFailed, c.problem == FileProblem::kExists);
    EXPECT_EQ(outcome.keptName, "");
    if (c.after != nullptr) {
      EXPECT_EQ(RawRead(page), c.after);
    }
    if (c.meanwhile == nullptr &&
        (c.status != UpdateStatus::kReplaced || c.mode == UpdateMode::kDryRun)) {
      EXPECT_TRUE(testing::IsOld(page)) << "the file was rewritten";
    }
    if (c.backup != nullptr && outcome.status == UpdateStatus::kReplaced) {
      EXPECT_EQ(RawRead(scratch.File(c.backup)), "old");
    }
    EXPECT_EQ(scratch.Names(), c.names);
    testing::Unprotect(page);
  }
}

// Small texts are compared with a copy kept in memory, big ones with the file
// itself: on both sides of the line, only the same bytes count as unchanged.
TEST(UpdateFile, OnlyTheSameBytesAreUnchangedAtEverySize) {
  const auto flipLast = [](std::string& t) { t.back() = t.back() == 'x' ? 'y' : 'x'; };
  const auto flipFirst = [](std::string& t) { t.front() = t.front() == 'x' ? 'y' : 'x'; };
  const std::size_t line = std::size_t{64} << 10;
  for (const std::size_t size : {std::size_t{1}, line, line + 1, std::size_t{1} << 20}) {
    const struct {
      const char* what;
      TextTransform transform;
      UpdateStatus status;
    } cases[] = {
        {"the same bytes", Unchanged, UpdateStatus::kUnchanged},
        {"the last byte changed", flipLast, UpdateStatus::kReplaced},
        {"the first byte changed", flipFirst, UpdateStatus::kReplaced},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", size " + std::to_string(size));
      const ScratchFolder scratch;
      const std::string page = scratch.File("page.txt");
      const std::string text(size, 'x');
      RawWrite(page, text);
      const FolderOpening opening = OpenFolder(scratch.path());
      ASSERT_TRUE(opening.folder);
      std::string expected = text;
      c.transform(expected);
      EXPECT_EQ(UpdateFile(*opening.folder, "page.txt", c.transform, UpdateMode::kWrite).status,
                c.status);
      EXPECT_EQ(RawRead(page), expected);
    }
  }
}

// Writers on two file systems at once where there are two (memory's too, where
// each file is flushed on its own). All of them finish, and every file has its
// new text.
TEST(UpdateFile, ManyWritersShareFlushesPerFileSystem) {
  const ScratchFolder scratch;
  std::vector<std::string> folders{scratch.path()};
#ifndef _WIN32
  char memory[] = "/dev/shm/quellor-test-XXXXXX";
  const bool inMemory = ::mkdtemp(memory) != nullptr;
  if (inMemory) folders.push_back(std::string(memory) + "/");
#endif
  constexpr int kFilesPerFolder = 64;
  for (const std::string& folder : folders) {
    for (int i = 0; i < kFilesPerFolder; ++i) RawWrite(folder + std::to_string(i), "old");
  }
  std::vector<SharedFolder> opened;
  for (const std::string& folder : folders) {
    FolderOpening opening = OpenFolder(folder);
    ASSERT_TRUE(opening.folder);
    opened.push_back(std::move(opening.folder));
  }
  std::atomic<int> next{0};
  std::atomic<int> replaced{0};
  const int total = kFilesPerFolder * static_cast<int>(folders.size());
  const auto work = [&] {
    for (int i = next++; i < total; i = next++) {
      const Folder& folder = *opened[static_cast<std::size_t>(i) % opened.size()];
      const std::string name = std::to_string(i / static_cast<int>(opened.size()));
      if (UpdateFile(folder, name, Uppercase, UpdateMode::kWriteAmongMany).status ==
          UpdateStatus::kReplaced) {
        ++replaced;
      }
    }
  };
  std::vector<std::thread> writers;
  writers.reserve(8);
  for (int i = 0; i < 8; ++i) writers.emplace_back(work);
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(replaced, total);
  for (const std::string& folder : folders) {
    for (int i = 0; i < kFilesPerFolder; ++i) {
      EXPECT_EQ(RawRead(folder + std::to_string(i)), "OLD") << folder << i;
      std::remove((folder + std::to_string(i)).c_str());
    }
  }
#ifndef _WIN32
  if (inMemory) ::rmdir(memory);
#endif
}

TEST(UpdateFile, NothingIsWrittenOnceWritingStopped) {
  const ScratchFolder scratch;
  RawWrite(scratch.File("page.txt"), "old");
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  StopWritingFiles();
  const UpdateOutcome outcome =
      UpdateFile(*opening.folder, "page.txt", Uppercase, UpdateMode::kWrite);
  ResumeWritingFiles();
  EXPECT_EQ(outcome.failure.problem, FileProblem::kStopped);
  EXPECT_EQ(RawRead(scratch.File("page.txt")), "old");
}

// Wine counts a name that starts with a dot as hidden, in the folder's listing
// (which the search reads) but not in what an open file's handle tells: such a
// file is left alone there as any hidden file is. Elsewhere it is a file like
// any other.
TEST(UpdateFile, DotNamesAreHiddenWhereTheListingSaysSo) {
  const ScratchFolder scratch;
  RawWrite(scratch.File(".page.txt"), "old");
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  bool hidden = false;
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesA(scratch.File(".page.txt").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
#endif
  const UpdateOutcome outcome =
      UpdateFile(*opening.folder, ".page.txt", Uppercase, UpdateMode::kWriteAlways);
  EXPECT_EQ(outcome.failure.problem, hidden ? FileProblem::kHiddenOrSystem : FileProblem::kNone);
  EXPECT_EQ(RawRead(scratch.File(".page.txt")), hidden ? "old" : "OLD");
}

#ifndef _WIN32

// Opening a device can act on it (a tape rewinds, a terminal hangs up), and a
// pipe's reader wakes its writer: what is not a regular file is looked at, never
// opened. The kernel's own record of opens (inotify) is the judge.
TEST(UpdateFile, WhatIsNotARegularFileIsNeverOpened) {
  const ScratchFolder scratch;
  RawWrite(scratch.File("real.txt"), "old");
  ASSERT_EQ(::symlink("real.txt", scratch.File("link.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo(scratch.File("pipe.txt").c_str(), 0644), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod(scratch.File("null.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  for (const char* name : {"pipe.txt", "null.txt"}) {
    if (root || std::string(name) != "null.txt") {
      ASSERT_GE(::inotify_add_watch(watcher, scratch.File(name).c_str(), IN_OPEN | IN_ACCESS), 0);
    }
  }
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  const struct {
    const char* name;
    FileProblem problem;
  } cases[] = {
      {"link.txt", FileProblem::kSymbolicLink},
      {"pipe.txt", FileProblem::kNotRegularFile},
      {"null.txt", root ? FileProblem::kNotRegularFile : FileProblem::kNotFound},
      {"missing.txt", FileProblem::kNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateFile(*opening.folder, c.name, Uppercase, UpdateMode::kWrite).failure.problem,
              c.problem)
        << c.name;
    EXPECT_EQ(ReadWholeFile(scratch.File(c.name)).failure.problem,
              c.problem == FileProblem::kSymbolicLink ? FileProblem::kNone : c.problem)
        << c.name;
  }
  char events[4096];
  EXPECT_LT(::read(watcher, events, sizeof events), 0) << "a pipe or a device was opened";
  ::close(watcher);
  EXPECT_EQ(RawRead(scratch.File("real.txt")), "old");
  // Named by its path, as a user names it, the link leads to its file.
  EXPECT_EQ(UpdateFileAtPath(scratch.File("link.txt"), Uppercase, UpdateMode::kWrite).status,
            UpdateStatus::kReplaced);
  EXPECT_EQ(RawRead(scratch.File("real.txt")), "OLD");
  struct stat info {};
  EXPECT_TRUE(::lstat(scratch.File("link.txt").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::lgetxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// A backup is as private as its original: owner, group, permissions, ACL and
// the other extended attributes, judged by the system's own calls.
TEST(UpdateFile, ABackupCarriesTheOriginalsMetadata) {
  const ScratchFolder scratch;
  const std::string page = scratch.File("page.txt");
  RawWrite(page, "old");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(page.c_str(), 1, 1), 0);
  }
  if (::lsetxattr(page.c_str(), "user.origin", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "no extended attributes here";
  }
  // user::rw- user:65534:--- group::r-- mask::r-- other::r--: readable by all
  // but one user, in the kernel's own form of an access ACL.
  std::string acl("\x02\0\0\0", 4);
  for (const auto& [tag, permissions, id] :
       {std::tuple{1, 6, -1}, std::tuple{2, 0, 65534}, std::tuple{4, 4, -1}, std::tuple{16, 4, -1},
        std::tuple{32, 4, -1}}) {
    const auto number = static_cast<std::uint32_t>(id);
    const char entry[] = {static_cast<char>(tag),          0,
                          static_cast<char>(permissions),  0,
                          static_cast<char>(number),       static_cast<char>(number >> 8),
                          static_cast<char>(number >> 16), static_cast<char>(number >> 24)};
    acl.append(entry, sizeof entry);
  }
  const bool acls =
      ::lsetxattr(page.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  struct stat before {};
  ASSERT_EQ(::lstat(page.c_str(), &before), 0);
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  ASSERT_EQ(UpdateFile(*opening.folder, "page.txt", Uppercase,
                       UpdateOptions{UpdateMode::kWrite, "page.txt.orig"})
                .status,
            UpdateStatus::kReplaced);
  const std::string backup = scratch.File("page.txt.orig");
  struct stat kept {};
  ASSERT_EQ(::lstat(backup.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode, before.st_mode);
  EXPECT_EQ(kept.st_uid, before.st_uid);
  EXPECT_EQ(kept.st_gid, before.st_gid);
  EXPECT_EQ(Attribute(backup, "user.origin"), "kept");
  if (acls) {
    EXPECT_EQ(Attribute(backup, "system.posix_acl_access"),
              Attribute(page, "system.posix_acl_access"));
    EXPECT_EQ(Attribute(backup, "system.posix_acl_access"), acl);
  }
  EXPECT_EQ(RawRead(backup), "old");
}

#endif

}  // namespace
}  // namespace quellor
