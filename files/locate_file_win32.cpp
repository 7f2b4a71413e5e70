#include <windows.h>

#include "files/file_update.h"
#include "files/native_files_win32.h"
#include "files/paths.h"

namespace quellor {
namespace {

// The path of the file a handle stands for, links resolved; empty when the
// system cannot say or the ANSI code page cannot spell it.
std::string FinalPathOf(HANDLE file) {
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  std::string path(MAX_PATH, '\0');
  DWORD length = ::GetFinalPathNameByHandleA(file, path.data(), MAX_PATH, kFlags);
  if (length >= MAX_PATH) {  // too small: length is the size it needs
    path.assign(length, '\0');
    length = ::GetFinalPathNameByHandleA(file, path.data(), length, kFlags);
  }
  if (length == 0 || length >= path.size()) return std::string();
  path.resize(length);
  if (path.find('?', 4) != std::string::npos) return std::string();
  // Back to the ordinary forms, which every ANSI file function accepts.
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\" + path.substr(7);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

}  // namespace

LocatedFile LocateFile(const std::string& path) {
  if (!NamesAFile(path)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  std::string folderPath = FolderOfPath(path);
  std::string name = path.substr(folderPath.size());
  if (Win32ReadsNameDifferently(name)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  FolderOpening opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  // The user named the file: a link there leads to the one to convert. Wine
  // shows its links as plain files, so the resolved name decides.
  UniqueHandle file;
  const RelativeOpen how{FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, 0};
  if (OpenRelative(HandleOf(*opening.folder), WideName(name), how, file) != 0) {
    return {std::move(opening.folder), std::move(name), {}};  // the update says why
  }
  if (!ReachedThroughLink(*opening.folder, file.get(), WideName(name))) {
    return {std::move(opening.folder), std::move(name), {}};
  }
  // Elsewhere: its folder is opened by the path the system resolved.
  const std::string target = FinalPathOf(file.get());
  if (!NamesAFile(target)) return {nullptr, {}, {FileProblem::kNotFound, 0}};
  folderPath = FolderOfPath(target);
  opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  return {std::move(opening.folder), target.substr(folderPath.size()), {}};
}

}  // namespace quellor
