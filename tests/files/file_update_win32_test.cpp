// The per-file update under Windows rules, judged from outside: what one file
// and its folder hold afterwards when it is protected, held by another program,
// changed or removed between our read and our replace, or reached by a link.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "files/file_update.h"
#include "tests/files/lock_holder_process.h"
#include "tests/files/scratch_folder.h"

namespace quellor {
namespace {

using testing::LockHolderProcess;
using testing::Protection;
using testing::RawRead;
using testing::RawWrite;
using testing::ScratchFolder;
using Names = std::vector<std::string>;

void Uppercase(std::string& text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}

constexpr FILETIME kOldTime{0x5E9D8000, 0x01C00000};  // a day in 1999

void Age(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &kOldTime));
  ::CloseHandle(file);
}

bool StillOld(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
         ::CompareFileTime(&data.ftLastWriteTime, &kOldTime) == 0;
}

// Wine cannot make a symbolic link itself, but it can start a Linux program.
void MakeUnixLink(const std::string& target, const std::string& link) {
  std::string command = "/bin/ln -s " + target + " " + link;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The handle of a Linux process does not signal its end; the link's arrival does.
  for (int wait = 0; wait < 1000 && ::GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++wait) {
    ::Sleep(10);
  }
  ASSERT_NE(::GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES) << link;
}

// The Linux path of a Windows one, from Wine's own export for this.
std::string UnixPath(const std::string& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (convert == nullptr) return std::string();
  const std::wstring wide(path.begin(), path.end());
  char* converted = convert(wide.c_str());
  if (converted == nullptr) return std::string();
  std::string result = converted;
  ::HeapFree(::GetProcessHeap(), 0, converted);
  return result;
}

TEST(UpdateFileOnWindows, OneFileInEachSituation) {
  using Keeper = std::shared_ptr<void>;  // whatever the case holds until the update ends
  const struct Case {
    const char* what;
    std::function<Keeper(const ScratchFolder&)> prepare;  // page.txt holds "old" first
    TextTransform transform;
    UpdateMode mode;
    UpdateStatus status;
    FileProblem problem;
    const char* after;  // page.txt afterwards; nullptr: gone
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
      {"the same bytes leave it untouched",
       nullptr,
       [](std::string&) {},
       UpdateMode::kWrite,
       UpdateStatus::kUnchanged,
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
      {"read-only is left alone",
       [](const ScratchFolder& f) {
         testing::Protect(f.File("page.txt"), Protection::kReadOnly);
         return Keeper();
       },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kReadOnly,
       "old",
       {"page.txt"}},
      {"hidden is left alone (Wine would empty it on an open for writing)",
       [](const ScratchFolder& f) {
         testing::Protect(f.File("page.txt"), Protection::kHidden);
         return Keeper();
       },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kReadOnly,
       "old",
       {"page.txt"}},
      {"system is left alone",
       [](const ScratchFolder& f) {
         testing::Protect(f.File("page.txt"), Protection::kSystem);
         return Keeper();
       },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kReadOnly,
       "old",
       {"page.txt"}},
      {"hidden with nothing to convert is unchanged, not failed",
       [](const ScratchFolder& f) {
         testing::Protect(f.File("page.txt"), Protection::kHidden);
         return Keeper();
       },
       [](std::string&) {},
       UpdateMode::kWrite,
       UpdateStatus::kUnchanged,
       FileProblem::kNone,
       "old",
       {"page.txt"}},
      {"a second hard link is never split",
       [](const ScratchFolder& f) {
         EXPECT_TRUE(::CreateHardLinkA(f.File("b").c_str(), f.File("page.txt").c_str(), nullptr));
         return Keeper();
       },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kHardLinks,
       "old",
       {"b", "page.txt"}},
      {"another program writing to it",
       [](const ScratchFolder& f) -> Keeper {
         auto holder = std::make_shared<LockHolderProcess>(f.File("page.txt"), "write read");
         EXPECT_TRUE(holder->ready()) << holder->report();
         return holder;
       },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kLocked,
       "old",
       {"page.txt"}},
      {"another program reading it without letting it be replaced",
       [](const ScratchFolder& f) -> Keeper {
         auto holder = std::make_shared<LockHolderProcess>(f.File("page.txt"), "read read");
         EXPECT_TRUE(holder->ready()) << holder->report();
         return holder;
       },
       Uppercase,
       UpdateMode::kWrite,
       UpdateStatus::kFailed,
       FileProblem::kLocked,
       "old",
       {"page.txt"}},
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
    Keeper kept = c.prepare ? c.prepare(scratch) : nullptr;
    const FolderOpening opening = OpenFolder(scratch.path());
    ASSERT_TRUE(opening.folder);
    const UpdateOutcome outcome = UpdateFile(*opening.folder, "page.txt", c.transform, c.mode);
    kept.reset();
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.failure.problem, c.problem);
    EXPECT_EQ(RawRead(page), c.after);
    if (c.status != UpdateStatus::kReplaced || c.mode == UpdateMode::kDryRun) {
      EXPECT_TRUE(StillOld(page)) << "the file was rewritten";
    }
    EXPECT_EQ(scratch.Names(), c.names);
    testing::Unprotect(page);
  }
}

TEST(UpdateFileOnWindows, AnotherProgramBetweenReadAndReplace) {
  const struct Case {
    const char* what;
    std::function<void(const ScratchFolder&)> meanwhile;  // runs between read and replace
    FileProblem problem;
    const char* after;  // page.txt afterwards; nullptr: gone
    Names names;
  } cases[] = {
      {"a writer is kept out until the replace",
       [](const ScratchFolder& f) {
         HANDLE writer = ::CreateFileA(f.File("page.txt").c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
         EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
         if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
       },
       FileProblem::kNone,
       "OLD",
       {"page.txt"}},
      {"an editor saves by renaming the old file away and writing a new one",
       [](const ScratchFolder& f) {
         EXPECT_TRUE(::MoveFileA(f.File("page.txt").c_str(), f.File("page.bak").c_str()));
         RawWrite(f.File("page.txt"), "theirs");
       },
       FileProblem::kChanged,
       "theirs",
       {"page.bak", "page.txt"}},
      {"the file is removed: it is not recreated",
       [](const ScratchFolder& f) { EXPECT_TRUE(::DeleteFileA(f.File("page.txt").c_str())); },
       FileProblem::kVanished,
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch;
    RawWrite(scratch.File("page.txt"), "old");
    const FolderOpening opening = OpenFolder(scratch.path());
    ASSERT_TRUE(opening.folder);
    const UpdateOutcome outcome = UpdateFile(
        *opening.folder, "page.txt",
        [&](std::string& text) {
          c.meanwhile(scratch);
          Uppercase(text);
        },
        UpdateMode::kWrite);
    EXPECT_EQ(outcome.failure.problem, c.problem);
    if (c.after != nullptr) {
      EXPECT_EQ(RawRead(scratch.File("page.txt")), c.after);
    }
    EXPECT_EQ(scratch.Names(), c.names);
  }
}

TEST(UpdateFileOnWindows, ReplacedFileIsDueForBackupAndKeepsNoProtection) {
  const ScratchFolder scratch;
  const std::string page = scratch.File("page.txt");
  RawWrite(page, "old");
  ASSERT_TRUE(::SetFileAttributesA(page.c_str(), FILE_ATTRIBUTE_NORMAL));
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  ASSERT_EQ(UpdateFile(*opening.folder, "page.txt", Uppercase, UpdateMode::kWrite).status,
            UpdateStatus::kReplaced);
  // The temporary file's dot name makes Wine call it hidden until the rename.
  EXPECT_EQ(::GetFileAttributesA(page.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

TEST(FolderOnWindows, HeldFolderCannotBeRenamedOrRemoved) {
  const ScratchFolder scratch;
  const std::string site = scratch.File("site");
  ASSERT_TRUE(::CreateDirectoryA(site.c_str(), nullptr));
  {
    const FolderOpening opening = OpenFolder(site);
    ASSERT_TRUE(opening.folder);
    EXPECT_FALSE(::MoveFileA(site.c_str(), scratch.File("moved").c_str()));
    EXPECT_FALSE(::RemoveDirectoryA(site.c_str()));
    EXPECT_EQ(scratch.Names(), Names{"site"});
  }
  EXPECT_TRUE(::MoveFileA(site.c_str(), scratch.File("moved").c_str()));
}

TEST(FolderOnWindows, LinksAreNotFollowedUnlessAsked) {
  const ScratchFolder scratch;
  ASSERT_TRUE(::CreateDirectoryA(scratch.File("elsewhere").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(scratch.File("site").c_str(), nullptr));
  RawWrite(scratch.File("elsewhere\\page.txt"), "old");
  const std::string unixRoot = UnixPath(scratch.path());
  ASSERT_FALSE(unixRoot.empty()) << "not under Wine";
  MakeUnixLink(unixRoot + "elsewhere", unixRoot + "site/folder");
  MakeUnixLink(unixRoot + "elsewhere/page.txt", unixRoot + "site/page.txt");
  const FolderOpening site = OpenFolder(scratch.File("site"));
  ASSERT_TRUE(site.folder);

  EXPECT_EQ(OpenSubfolder(site.folder, "folder", LinkRule::kDoNotFollow).failure.problem,
            FileProblem::kSymbolicLink);
  const FolderOpening followed = OpenSubfolder(site.folder, "folder", LinkRule::kFollow);
  ASSERT_TRUE(followed.folder);
  EXPECT_EQ(UpdateFile(
                *followed.folder, "page.txt", [](std::string&) {}, UpdateMode::kWrite)
                .status,
            UpdateStatus::kUnchanged);

  // Wine shows a link to a file as a plain file; the update finds it out.
  EXPECT_EQ(UpdateFile(*site.folder, "page.txt", Uppercase, UpdateMode::kWrite).failure.problem,
            FileProblem::kSymbolicLink);
  EXPECT_EQ(RawRead(scratch.File("elsewhere\\page.txt")), "old");
  // Named by its path, as a user names it, the link leads to its file.
  EXPECT_EQ(UpdateFileAtPath(scratch.File("site\\page.txt"), Uppercase, UpdateMode::kWrite).status,
            UpdateStatus::kReplaced);
  EXPECT_EQ(RawRead(scratch.File("elsewhere\\page.txt")), "OLD");

  std::vector<std::string> listed;
  EXPECT_FALSE(ListFolder(*site.folder, "*.*", [&](const FolderEntry& entry) {
    if (entry.kind == EntryKind::kLinkToFolder) listed.push_back(entry.name);
    return true;
  }));
  EXPECT_EQ(listed, Names{"folder"});
}

TEST(FolderOnWindows, NamesInTheAnsiCodePageComeBackAsTheyWent) {
  const ScratchFolder scratch;
  const std::string name = "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0.htm";  // Cyrillic in code page 1251
  RawWrite(scratch.File(name), "old");
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  Names listed;
  EXPECT_FALSE(ListFolder(*opening.folder, "*.htm", [&](const FolderEntry& entry) {
    listed.push_back(entry.name);
    return true;
  }));
  ASSERT_EQ(listed, Names{name});
  EXPECT_EQ(UpdateFile(*opening.folder, listed.front(), Uppercase, UpdateMode::kWrite).status,
            UpdateStatus::kReplaced);
  EXPECT_EQ(RawRead(scratch.File(name)), "OLD");
  EXPECT_EQ(scratch.Names().size(), 1u);  // (Names() spells them in UTF-8)
}

TEST(FolderOnWindows, DeviceNamesAreNeverCreatedAsFiles) {
  const ScratchFolder scratch;
  const FolderOpening opening = OpenFolder(scratch.path());
  ASSERT_TRUE(opening.folder);
  for (const char* name : {"NUL", "con.txt", "COM1", "page.txt.", "page.txt "}) {
    EXPECT_EQ(UpdateFile(*opening.folder, name, Uppercase, UpdateMode::kWrite).failure.problem,
              FileProblem::kNotRegularFile)
        << name;
  }
  EXPECT_EQ(scratch.Names(), Names{});
}

}  // namespace
}  // namespace quellor
