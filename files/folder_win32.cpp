// Folders on Windows, for now by path: the handle is held open for the folder's
// identity and to keep it from being removed, and listing goes by path with the
// system's own mask matching. A handle-relative backend can replace this file
// behind the same header.

#include <windows.h>

#include "files/folder.h"
#include "files/temporary_sibling.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

FileFailure FolderOpenFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {FileProblem::kNotFound, 0};
    case ERROR_DIRECTORY:
      return {FileProblem::kNotRegularFile, static_cast<int>(error)};
    default:
      return {FileProblem::kNotListable, static_cast<int>(error)};
  }
}

FolderOpening OpenFolderPath(std::string path) {
  // Backup semantics is what lets CreateFile open a folder at all; asking for no
  // access right keeps it working on folders we may only list.
  const HANDLE folder = ::CreateFileA(path.empty() ? "." : path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return {nullptr, FolderOpenFailure(::GetLastError())};
  BY_HANDLE_FILE_INFORMATION info{};
  FileFailure failure;
  if (!::GetFileInformationByHandle(folder, &info)) {
    failure = FolderOpenFailure(::GetLastError());
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    failure = {FileProblem::kNotRegularFile, ERROR_DIRECTORY};
  }
  if (failure) {
    ::CloseHandle(folder);
    return {nullptr, failure};
  }
  const FolderIdentity identity{
      info.dwVolumeSerialNumber,
      (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += kPathSeparator;
  return {std::make_shared<const Folder>(std::move(path), reinterpret_cast<NativeHandle>(folder),
                                         identity),
          {}};
}

EntryKind KindOf(const WIN32_FIND_DATAA& data) {
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (folder) return link ? EntryKind::kLinkToFolder : EntryKind::kFolder;
  return link ? EntryKind::kLinkToFile : EntryKind::kFile;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

Folder::~Folder() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

FolderOpening OpenFolder(const std::string& path) { return OpenFolderPath(path); }

FolderOpening OpenSubfolder(const SharedFolder& parent, const std::string& name,
                            LinkRule /*links*/) {
  return OpenFolderPath(parent->path() + name);
}

FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit) {
  WIN32_FIND_DATAA data{};
  const UniqueFindHandle find(::FindFirstFileA((folder.path() + pattern).c_str(), &data));
  if (!find) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return {};  // nothing matches
    return {FileProblem::kNotListable, static_cast<int>(error)};
  }
  FolderEntry found;
  do {
    if (IsDotOrDotDot(data.cFileName) || IsTemporarySiblingName(data.cFileName)) continue;
    found.name = data.cFileName;
    found.kind = KindOf(data);
    if (!visit(found)) return {};
  } while (::FindNextFileA(find.get(), &data));
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) return {FileProblem::kNotListable, static_cast<int>(error)};
  return {};
}

}  // namespace quellor
