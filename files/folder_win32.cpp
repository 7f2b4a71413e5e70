// Folders on Windows are held open without delete sharing, so that nobody can
// rename, remove or replace a folder while we work in it; every subfolder, file,
// temporary file and rename is then reached relative to that handle.

#include <windows.h>

#include <cwctype>
#include <vector>

#include "files/folder.h"
#include "files/native_files_win32.h"
#include "files/temporary_sibling.h"
#include "files/wildcard.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

// Listing, passing through and the identity; others may read and add files, but
// not delete or rename the folder itself. A folder we may pass through but not
// list still holds files the user can name; its listing then says why it fails.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ACCESS_MASK kPassThroughAccess = FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ULONG kFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

FileFailure FolderOpenFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {FileProblem::kNotFound, 0};
    case ERROR_DIRECTORY:
      return {FileProblem::kNotRegularFile, static_cast<int>(error)};
    case ERROR_SHARING_VIOLATION:
      return {FileProblem::kLocked, 0};
    default:
      return {FileProblem::kNotListable, static_cast<int>(error)};
  }
}

FolderOpening FolderOf(UniqueHandle handle, std::string path) {
  // The full record asks for the volume's serial number, which is slow under
  // Wine; a folder is opened once per walk, so it is paid once per folder.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) {
    return {nullptr, FolderOpenFailure(::GetLastError())};
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {nullptr, {FileProblem::kNotRegularFile, ERROR_DIRECTORY}};
  }
  const FolderIdentity identity{
      info.dwVolumeSerialNumber,
      (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  path = WithTrailingSeparator(std::move(path));
  // Released only once the Folder exists: if make_shared throws, handle closes it.
  std::wstring resolvedName = ResolvedName(handle.get());
  auto folder = std::make_shared<const ResolvedFolder>(std::move(path),
                                                       reinterpret_cast<NativeHandle>(handle.get()),
                                                       identity, std::move(resolvedName));
  (void)handle.Release();
  return {std::move(folder), {}};
}

bool IsDotOrDotDot(const FILE_FULL_DIR_INFO& entry) {
  const std::size_t length = entry.FileNameLength / sizeof(wchar_t);
  return entry.FileName[0] == L'.' && (length == 1 || (length == 2 && entry.FileName[1] == L'.'));
}

EntryKind KindOf(DWORD attributes) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (folder) return link ? EntryKind::kLinkToFolder : EntryKind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::kOther;
  return link ? EntryKind::kLinkToFile : EntryKind::kFile;
}

}  // namespace

bool FolderHandleTraits::IsValid(Handle handle) {
  return KernelHandleTraits::IsValid(reinterpret_cast<HANDLE>(handle));
}

bool FolderHandleTraits::Close(Handle handle) {
  return KernelHandleTraits::Close(reinterpret_cast<HANDLE>(handle));
}

FolderOpening OpenFolder(const std::string& path) {
  UniqueHandle handle;
  for (const ACCESS_MASK access : {kFolderAccess, kPassThroughAccess}) {
    // Backup semantics is what lets CreateFile open a folder at all.
    handle =
        UniqueHandle(::CreateFileA(path.empty() ? "." : path.c_str(), access, kFolderSharing,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle || ::GetLastError() != ERROR_ACCESS_DENIED) break;
  }
  if (!handle) return {nullptr, FolderOpenFailure(::GetLastError())};
  return FolderOf(std::move(handle), path);
}

FolderOpening OpenSubfolder(const SharedFolder& parent, const std::string& name, LinkRule links) {
  const std::wstring wideName = WideName(name);
  if (wideName.empty()) return {nullptr, {FileProblem::kNotFound, 0}};
  RelativeOpen how{kFolderAccess, kFolderSharing, FILE_OPEN, FILE_DIRECTORY_FILE};
  if (links == LinkRule::kDoNotFollow) how.options |= FILE_OPEN_REPARSE_POINT;
  UniqueHandle handle;
  DWORD error = OpenRelative(HandleOf(*parent), wideName, how, handle);
  if (error == ERROR_ACCESS_DENIED) {
    how.access = kPassThroughAccess;
    error = OpenRelative(HandleOf(*parent), wideName, how, handle);
  }
  if (error != 0) return {nullptr, FolderOpenFailure(error)};
  if (links == LinkRule::kDoNotFollow) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
      return {nullptr, FolderOpenFailure(::GetLastError())};
    }
    if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      return {nullptr, {FileProblem::kSymbolicLink, 0}};
    }
    if (ReachedThroughLink(*parent, handle.get(), wideName)) {
      return {nullptr, {FileProblem::kSymbolicLink, 0}};
    }
  }
  return FolderOf(std::move(handle), parent->path() + name);
}

FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit) {
  return ListFolder(folder, pattern, visit, {});
}

FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit,
                       const std::function<void(const FolderEntry&)>& temporary) {
  // A listing of its own: the position of a listing lives in the handle, and
  // workers may list the same folder at once.
  UniqueHandle listing;
  const RelativeOpen how{FILE_LIST_DIRECTORY,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                         FILE_DIRECTORY_FILE};
  if (const DWORD error = OpenRelative(HandleOf(folder), std::wstring(), how, listing)) {
    return {FileProblem::kNotListable, static_cast<int>(error)};
  }
  const bool everything = MatchesEverything(pattern);
  constexpr DWORD kBufferBytes = 64 * 1024;
  std::vector<LONGLONG> buffer(kBufferBytes / sizeof(LONGLONG));  // aligned for the records
  FolderEntry found;
  FILE_INFO_BY_HANDLE_CLASS request = FileFullDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(listing.get(), request, buffer.data(), kBufferBytes)) {
    request = FileFullDirectoryInfo;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto& entry = *reinterpret_cast<const FILE_FULL_DIR_INFO*>(bytes);
      if (!IsDotOrDotDot(entry)) {
        found.name = NarrowName(entry.FileName, entry.FileNameLength / sizeof(wchar_t));
        found.kind = KindOf(entry.FileAttributes);
        if (IsTemporarySiblingName(found.name)) {
          if (temporary) temporary(found);
        } else if ((everything || MatchesMask(found.name, pattern)) && !visit(found)) {
          return {};
        }
      }
      if (entry.NextEntryOffset == 0) break;
      bytes += entry.NextEntryOffset;
    }
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) return {FileProblem::kNotListable, static_cast<int>(error)};
  return {};
}

}  // namespace quellor
