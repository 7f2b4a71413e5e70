// The per-file update on its own: what it does to one file in each situation the
// CLI meets, judged from outside (content, times, the folder's names).

#include "files/file_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "files/write_gate.h"
#include "tests/files/scratch_folder.h"

namespace quellor {
namespace {

using testing::RawRead;
using testing::RawWrite;
using testing::ScratchFolder;
using Names = std::vector<std::string>;

void Uppercase(std::string& text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}

long long ModifiedSeconds(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtim.tv_sec) : -1;
}

void Age(const std::string& path) {
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(UpdateFile, OneFileInEachSituation) {
  const struct Case {
    const char* what;
    std::function<void(const ScratchFolder&)> prepare;  // page.txt holds "old" first
    TextTransform transform;
    UpdateMode mode;
    UpdateStatus status;
    FileProblem problem;
    const char* after;  // page.txt afterwards
    Names names;        // the folder afterwards
  } cases[] = {
      {"a changed text replaces the file",
       nullptr,
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kReplaced,
       FileProblem::kNone,
       "OLD",
       {"page.txt"}},
      {"a text flushed with other writers' replaces it too",
       nullptr,
       Uppercase,
       UpdateMode::kWriteAmongMany,
       UpdateStatus::kReplaced,
       FileProblem::kNone,
       "OLD",
       {"page.txt"}},
      {"the same bytes leave it untouched",
       nullptr,
       [](std::string&) {},
       UpdateMode::kWrite,
       UpdateStatus::kUnchanged,
       FileProblem::kNone,
       "old",
       {"page.txt"}},
      {"the window's batch writes the same bytes back all the same",
       nullptr,
       [](std::string&) {},
       UpdateMode::kWriteAlways,
       UpdateStatus::kReplaced,
       FileProblem::kNone,
       "old",
       {"page.txt"}},
      {"a dry run writes nothing",
       nullptr,
       Uppercase,
       UpdateMode::kDryRun,
       UpdateStatus::kReplaced,
       FileProblem::kNone,
       "old",
       {"page.txt"}},
      {"a longer text",
       nullptr,
       [](std::string& t) { t += "er"; },
       UpdateMode::kWrite,
       UpdateStatus::kReplaced,
       FileProblem::kNone,
       "older",
       {"page.txt"}},
      {"no write bit is read-only, also for root",
       [](const ScratchFolder& f) { ::chmod(f.File("page.txt").c_str(), 0444); },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kReadOnly,
       "old",
       {"page.txt"}},
      {"a read-only file that needs no change is simply unchanged",
       [](const ScratchFolder& f) { ::chmod(f.File("page.txt").c_str(), 0444); },
       [](std::string&) {},
       UpdateMode::kWrite,
       UpdateStatus::kUnchanged,
       FileProblem::kNone,
       "old",
       {"page.txt"}},
      {"a second hard link is never split",
       [](const ScratchFolder& f) { ::link(f.File("page.txt").c_str(), f.File("b").c_str()); },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kHardLinks,
       "old",
       {"b", "page.txt"}},
      {"running out of memory is the file's failure",
       nullptr,
       [](std::string&) { throw std::bad_alloc(); },
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kOutOfMemory,
       "old",
       {"page.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch;
    const std::string page = scratch.File("page.txt");
    RawWrite(page, "old");
    Age(page);
    if (c.prepare) c.prepare(scratch);
    const FolderOpening opening = OpenFolder(scratch.path());
    ASSERT_TRUE(opening.folder);
    const UpdateOutcome outcome = UpdateFile(*opening.folder, "page.txt", c.transform, c.mode);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.failure.problem, c.problem);
    EXPECT_EQ(RawRead(page), c.after);
    if (c.status != UpdateStatus::kReplaced || c.mode == UpdateMode::kDryRun) {
      EXPECT_EQ(ModifiedSeconds(page), 1000000000) << "the file was rewritten";
    } else {
      EXPECT_NE(ModifiedSeconds(page), 1000000000) << "the file was not rewritten";
    }
    EXPECT_EQ(scratch.Names(), c.names);
    ::chmod(page.c_str(), 0644);
  }
}

// Small texts are compared with a copy kept in memory, big ones with the file
// itself: on both sides of the line, only the same bytes count as unchanged.
TEST(UpdateFile, OnlyTheSameBytesAreUnchangedAtEverySize) {
  const auto flipLast = [](std::string& t) { t.back() = t.back() == 'x' ? 'y' : 'x'; };
  const auto flipFirst = [](std::string& t) { t.front() = t.front() == 'x' ? 'y' : 'x'; };
  const std::size_t line = std::size_t{64} << 10;
  for (const std::size_t size : {std::size_t{1}, line, line + 1, std::size_t{1} << 20}) {
    const struct Case {
      const char* what;
      TextTransform transform;
      UpdateStatus status;
    } cases[] = {
        {"the same bytes", [](std::string&) {}, UpdateStatus::kUnchanged},
        {"the last byte changed", flipLast, UpdateStatus::kReplaced},
        {"the first byte changed", flipFirst, UpdateStatus::kReplaced},
    };
    for (const Case& c : cases) {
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

TEST(UpdateFile, NamesThatAreNotRegularFilesAreLeftAlone) {
  const ScratchFolder scratch;
  RawWrite(scratch.File("real.txt"), "old");
  ASSERT_EQ(::symlink("real.txt", scratch.File("link.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo(scratch.File("pipe.txt").c_str(), 0644), 0);
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  const struct {
    const char* name;
    FileProblem problem;
  } cases[] = {
      {"link.txt", FileProblem::kSymbolicLink},
      {"pipe.txt", FileProblem::kNotRegularFile},
      {"missing.txt", FileProblem::kNotFound},
  };
  for (const auto& c : cases) {
    const UpdateOutcome outcome =
        UpdateFile(*opening.folder, c.name, Uppercase, UpdateMode::kWrite);
    EXPECT_EQ(outcome.failure.problem, c.problem) << c.name;
  }
  EXPECT_EQ(RawRead(scratch.File("real.txt")), "old");
  EXPECT_EQ(scratch.Names(), (Names{"link.txt", "pipe.txt", "real.txt"}));
  // Named by its path, as a user names it, the link leads to its file.
  EXPECT_EQ(UpdateFileAtPath(scratch.File("link.txt"), Uppercase, UpdateMode::kWrite).status,
            UpdateStatus::kReplaced);
  EXPECT_EQ(RawRead(scratch.File("real.txt")), "OLD");
  struct stat info {};
  EXPECT_TRUE(::lstat(scratch.File("link.txt").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
}

// Writers on two file systems at once: the scratch folder's, where their texts
// share flushes, and memory's, where there is one and each file is flushed on its
// own. All of them finish, and every file has its new text.
TEST(UpdateFile, ManyWritersShareFlushesPerFileSystem) {
  const ScratchFolder scratch;
  std::vector<std::string> folders{scratch.path()};
  char memory[] = "/dev/shm/quellor-test-XXXXXX";
  const bool inMemory = ::mkdtemp(memory) != nullptr;
  if (inMemory) folders.push_back(std::string(memory) + "/");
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
  for (int i = 0; i < 8; ++i) writers.emplace_back(work);
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(replaced, total);
  for (const std::string& folder : folders) {
    for (int i = 0; i < kFilesPerFolder; ++i) {
      EXPECT_EQ(RawRead(folder + std::to_string(i)), "OLD") << folder << i;
      ::unlink((folder + std::to_string(i)).c_str());
    }
  }
  if (inMemory) ::rmdir(memory);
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

}  // namespace
}  // namespace quellor
