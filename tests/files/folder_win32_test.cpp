// Windows' own side of the file layer, judged from outside: folders held open
// against renames, Wine's links, names in the ANSI code page, device names, and
// the attributes a replaced file is left with. The update's cases for both
// systems are in file_update_test.cpp.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "files/file_update.h"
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
