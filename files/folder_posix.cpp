// Folders as O_DIRECTORY descriptors. Listing reads a duplicate of the folder's
// descriptor, so that threads sharing one Folder never share a position.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "files/folder.h"
#include "files/posix_io.h"
#include "files/temporary_sibling.h"
#include "files/wildcard.h"

namespace quellor {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

FolderOpening Opened(std::string path, UniqueFd fd) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return {nullptr, FailureFromErrno(errno)};
  path = WithTrailingSeparator(std::move(path));
  const FolderIdentity identity{static_cast<unsigned long long>(info.st_dev),
                                static_cast<unsigned long long>(info.st_ino)};
  return {std::make_shared<const Folder>(std::move(path), fd.Release(), identity), {}};
}

// O_NOFOLLOW on a link gives ELOOP and O_DIRECTORY on a file ENOTDIR; whatever
// else keeps a folder closed keeps it from being listed.
FileFailure FolderOpenFailure(int error) {
  switch (error) {
    case ELOOP:
      return {FileProblem::kSymbolicLink, 0};
    case ENOTDIR:
      return {FileProblem::kNotRegularFile, error};
    case ENOENT:
      return {FileProblem::kNotFound, 0};
    default:
      return {FileProblem::kNotListable, error};
  }
}

EntryKind KindOfStat(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (S_ISLNK(info.st_mode)) return EntryKind::kLinkToFile;
  return EntryKind::kOther;
}

// The directory entry tells most kinds by itself; a link is looked through
// once to tell a link to a folder, and an unknown kind is asked for.
EntryKind KindOfEntry(int folderFd, const dirent& entry) {
  struct stat info {};
  switch (entry.d_type) {
    case DT_REG:
      return EntryKind::kFile;
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_LNK:
      return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)
                 ? EntryKind::kLinkToFolder
                 : EntryKind::kLinkToFile;
    case DT_UNKNOWN:
      if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::kFile;  // gone already: opening it will say so
      }
      if (S_ISLNK(info.st_mode)) {
        return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)
                   ? EntryKind::kLinkToFolder
                   : EntryKind::kLinkToFile;
      }
      return KindOfStat(info);
    default:
      return EntryKind::kOther;
  }
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool FolderHandleTraits::IsValid(Handle handle) { return handle >= 0; }

bool FolderHandleTraits::Close(Handle handle) { return ::close(static_cast<int>(handle)) == 0; }

FolderOpening OpenFolder(const std::string& path) {
  UniqueFd fd(::open(path.empty() ? "." : path.c_str(), kFolderFlags));
  if (!fd) return {nullptr, FolderOpenFailure(errno)};
  return Opened(path, std::move(fd));
}

FolderOpening OpenSubfolder(const SharedFolder& parent, const std::string& name, LinkRule links) {
  const int flags = kFolderFlags | (links == LinkRule::kFollow ? 0 : O_NOFOLLOW);
  UniqueFd fd(::openat(static_cast<int>(parent->handle()), name.c_str(), flags));
  if (!fd) return {nullptr, FolderOpenFailure(errno)};
  return Opened(parent->path() + name, std::move(fd));
}

FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit) {
  return ListFolder(folder, pattern, visit, {});
}

FileFailure ListFolder(const Folder& folder, const std::string& pattern,
                       const std::function<bool(const FolderEntry&)>& visit,
                       const std::function<void(const FolderEntry&)>& temporary) {
  const int folderFd = static_cast<int>(folder.handle());
  const UniqueDir dir = OpenListing(folderFd);
  if (!dir) return {FileProblem::kNotListable, errno};
  const bool everything = MatchesEverything(pattern);
  FolderEntry found;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return {FileProblem::kNotListable, errno};
      return {};
    }
    if (IsDotOrDotDot(entry->d_name)) continue;
    found.name = entry->d_name;
    if (IsTemporarySiblingName(found.name)) {
      if (temporary) {
        found.kind = KindOfEntry(folderFd, *entry);
        temporary(found);
      }
      continue;
    }
    if (!everything && !MatchesMask(found.name, pattern)) continue;
    found.kind = KindOfEntry(folderFd, *entry);
    if (!visit(found)) return {};
  }
}

}  // namespace quellor
