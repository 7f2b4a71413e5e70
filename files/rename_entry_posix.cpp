// Renames on POSIX, relative to the folder's descriptor: renameat2 with
// RENAME_NOREPLACE or RENAME_EXCHANGE, which the kernel does atomically, so no
// check of ours can race with another program where the file system has them.
//
// Our aliases carry their mark in the link's own modification time, which
// only utimensat on the link itself sets: no editor, archiver or copy made by
// hand gives a link a time of 1970 with these nanoseconds.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2 (glibc 2.28)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "files/case_move_name.h"
#include "files/posix_io.h"
#include "files/rename_entry.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

constexpr long kAliasMarkNanoseconds = 271828182;

int FdOf(const Folder& folder) { return static_cast<int>(folder.handle()); }

FileFailure Failure(int error) { return FailureFromErrno(error); }

bool HasAliasMark(const struct stat& info) {
  return S_ISLNK(info.st_mode) && info.st_mtim.tv_sec == 0 &&
         info.st_mtim.tv_nsec == kAliasMarkNanoseconds;
}

// What the link at name holds; empty when it cannot be read.
std::string LinkText(int folderFd, const std::string& name) {
  std::string text(4096, '\0');
  const ssize_t length = ::readlinkat(folderFd, name.c_str(), text.data(), text.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return std::string();
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The target of the link at name when it is an alias of ours, with the link's
// identity in info.
std::optional<std::string> AliasTarget(int folderFd, const std::string& name, struct stat& info) {
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (!HasAliasMark(info)) return std::nullopt;
  char target[256];
  const ssize_t length = ::readlinkat(folderFd, name.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
  std::string text(target, static_cast<std::size_t>(length));
  // Ours point at a sibling, never along a path.
  if (text.find('/') != std::string::npos) return std::nullopt;
  return text;
}

EntryKind KindOf(int folderFd, const char* name, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (!S_ISLNK(info.st_mode)) return EntryKind::kOther;
  struct stat target {};
  return ::fstatat(folderFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)
             ? EntryKind::kLinkToFolder
             : EntryKind::kLinkToFile;
}

std::string CaseSwapped(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A rename that never replaces: the kernel's flag, or, where the file system
// refuses every flag (NFS, FUSE), a hard link and an unlink, which fail the
// same way on a taken name. Only used for our own links, which have one name.
int MoveLinkWithoutReplacing(int folderFd, const std::string& from, const std::string& to) {
  if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) return errno;
  ::unlinkat(folderFd, from.c_str(), 0);
  return 0;
}

// Where the file system cannot swap two names (NFS, most FUSE file systems):
// a file moves over the alias, which was ours a moment ago, in one step; a
// folder cannot replace a link, so the alias goes first, and for the moment
// between the two calls the new name resolves to nothing (the old one to the
// folder). Nothing but our alias is ever replaced: without the kernel's flags
// that is checked just before, not atomically.
FileFailure MoveOverAlias(const Folder& folder, const std::string& name, const std::string& alias,
                          const struct stat& link) {
  const int fd = FdOf(folder);
  if (::renameat(fd, name.c_str(), fd, alias.c_str()) == 0) return {};
  if (errno != ENOTDIR && errno != EISDIR) return Failure(errno);
  struct stat again {};
  if (!AliasTarget(fd, alias, again) || !SameEntry(again, link)) return {FileProblem::kChanged, 0};
  if (::unlinkat(fd, alias.c_str(), 0) != 0) return Failure(errno);
  if (::renameat(fd, name.c_str(), fd, alias.c_str()) != 0) {
    const int error = errno;
    (void)MakeAlias(folder, name, alias);  // both names resolve again
    return Failure(error);
  }
  return {};
}

// Whether the process with this id is running here (or may be: an id out of
// range counts as running, so that nothing is taken from it).
bool ProcessRuns(unsigned long id) {
  if (id == 0 || id > static_cast<unsigned long>(INT32_MAX)) return true;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

// The same for the process whose id a temporary name carries.
bool ProcessRuns(const std::string& temporaryName) {
  const std::size_t tag = temporaryName.rfind("quellor-");
  if (tag == std::string::npos) return true;
  const long id = std::strtol(temporaryName.c_str() + tag + 8, nullptr, 10);
  return id <= 0 || ProcessRuns(static_cast<unsigned long>(id));
}

}  // namespace

FileFailure ListRenameCandidates(const Folder& folder, std::vector<RenameCandidate>& entries) {
  const UniqueDir dir = OpenListing(FdOf(folder));
  if (!dir) return {FileProblem::kNotListable, errno};
  const int fd = ::dirfd(dir.get());
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr)
      return errno != 0 ? FileFailure{FileProblem::kNotListable, errno} : FileFailure{};
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const bool temporary = IsTemporarySiblingName(name);
    if (temporary && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    RenameCandidate found;
    found.name = name;
    if (temporary) {
      // A link that a killed run left under a temporary name is stale (it
      // points at its own name, as far as the caller can tell): only rename
      // makes links under such names, an alias there before it has its name,
      // or a user's link in the middle of RetargetLink (the new one or, after
      // the swap, the old). Any other temporary, and one whose process still
      // runs, is not ours to touch.
      if (!S_ISLNK(info.st_mode) || ProcessRuns(name)) continue;
      found.kind = EntryKind::kLinkToFile;
      found.aliasOf = name;
      entries.push_back(std::move(found));
      continue;
    }
    found.kind = KindOf(fd, entry->d_name, info);
    found.isProtected = !S_ISLNK(info.st_mode) && (info.st_mode & 0222) == 0;
    if (const std::optional<CaseMove> move = ParseCaseMoveName(name)) {
      if (!ProcessRuns(move->processId)) found.halfwayTo = move->to;
    }
    if (HasAliasMark(info)) {
      struct stat again {};
      found.aliasOf = AliasTarget(fd, name, again);
    }
    if (S_ISLNK(info.st_mode) && !found.aliasOf) found.linkTarget = LinkText(fd, name);
    entries.push_back(std::move(found));
  }
}

bool FolderIgnoresCase(const Folder& folder, const std::string& name) {
  const std::string swapped = CaseSwapped(name);
  if (swapped == name) return false;
  struct stat a {};
  struct stat b {};
  return ::fstatat(FdOf(folder), name.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(FdOf(folder), swapped.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && SameEntry(a, b);
}

FileFailure MakeAlias(const Folder& folder, const std::string& name, const std::string& alias) {
  const int fd = FdOf(folder);
  // Made and marked under a temporary name first, so that the alias's name
  // never holds a link that is not yet recognisably ours.
  const std::string temporary = TemporarySiblingName(alias, static_cast<unsigned long>(::getpid()));
  if (::symlinkat(name.c_str(), fd, temporary.c_str()) != 0) return Failure(errno);
  const struct timespec mark[2] = {{0, kAliasMarkNanoseconds}, {0, kAliasMarkNanoseconds}};
  int error = ::utimensat(fd, temporary.c_str(), mark, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  if (error == 0) error = MoveLinkWithoutReplacing(fd, temporary, alias);
  if (error != 0) {
    ::unlinkat(fd, temporary.c_str(), 0);
    return Failure(error);
  }
  return {};
}

FileFailure TakeOverAlias(const Folder& folder, const std::string& name, const std::string& alias) {
  const int fd = FdOf(folder);
  struct stat link {};
  const std::optional<std::string> target = AliasTarget(fd, alias, link);
  if (!target || *target != name) return {FileProblem::kChanged, 0};
  if (::renameat2(fd, name.c_str(), fd, alias.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL) return Failure(errno);
    return MoveOverAlias(folder, name, alias, link);
  }
  // The link now sits at name. Should another program have put something else
  // at alias between our look and the swap, that is what sits there: it goes
  // back, and nothing of theirs is removed.
  // The inode number alone would not do: a new entry made right after our
  // link was removed may get the very number. What is removed must be a link
  // with our mark, pointing where ours did.
  struct stat left {};
  const std::optional<std::string> leftTarget = AliasTarget(fd, name, left);
  if (!leftTarget || *leftTarget != name || !SameEntry(left, link)) {
    ::renameat2(fd, name.c_str(), fd, alias.c_str(), RENAME_EXCHANGE);
    return {FileProblem::kChanged, 0};
  }
  if (::unlinkat(fd, name.c_str(), 0) != 0) return Failure(errno);
  return {};
}

FileFailure RetargetLink(const Folder& folder, const std::string& name, const std::string& from,
                         const std::string& to) {
  const int fd = FdOf(folder);
  struct stat link {};
  if (::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return Failure(errno);
  if (!S_ISLNK(link.st_mode) || LinkText(fd, name) != from) return {FileProblem::kChanged, 0};
  const std::string temporary = TemporarySiblingName(name, static_cast<unsigned long>(::getpid()));
  if (::symlinkat(to.c_str(), fd, temporary.c_str()) != 0) return Failure(errno);
  const auto fail = [&](int error) {
    ::unlinkat(fd, temporary.c_str(), 0);
    return Failure(error);
  };
  // The user's link keeps its owner; only root may give it one not its own.
  if (::fchownat(fd, temporary.c_str(), link.st_uid, link.st_gid, AT_SYMLINK_NOFOLLOW) != 0 &&
      ::geteuid() == 0) {
    return fail(errno);
  }
  if (::renameat2(fd, temporary.c_str(), fd, name.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL) return fail(errno);
    // No swap here: the new link replaces the old one, which was as read a
    // moment ago.
    if (::renameat(fd, temporary.c_str(), fd, name.c_str()) != 0) return fail(errno);
    return {};
  }
  // Only a link with the same number and the same target is the user's link
  // (a new entry may get the number of one removed meanwhile).
  struct stat left {};
  if (::fstatat(fd, temporary.c_str(), &left, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(left.st_mode) ||
      !SameEntry(left, link) || LinkText(fd, temporary) != from) {
    // Another program's entry was there by then: it goes back, and only then
    // is our new link removed.
    if (::renameat2(fd, temporary.c_str(), fd, name.c_str(), RENAME_EXCHANGE) == 0) {
      ::unlinkat(fd, temporary.c_str(), 0);
    }
    return {FileProblem::kChanged, 0};
  }
  ::unlinkat(fd, temporary.c_str(), 0);
  return {};
}

bool CanRetargetLinks() { return true; }

FileFailure RemoveAlias(const Folder& folder, const std::string& alias) {
  struct stat link {};
  const bool leftover = IsTemporarySiblingName(alias) && !ProcessRuns(alias) &&
                        ::fstatat(FdOf(folder), alias.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(link.st_mode);
  if (!leftover && !AliasTarget(FdOf(folder), alias, link)) return {FileProblem::kChanged, 0};
  if (::unlinkat(FdOf(folder), alias.c_str(), 0) != 0) return Failure(errno);
  return {};
}

FileFailure RenameCaseOnly(const Folder& folder, const std::string& from, const std::string& to) {
  const int fd = FdOf(folder);
  const std::optional<std::string> middle =
      CaseMoveName(to, static_cast<unsigned long>(::getpid()));
  if (!middle) return Failure(ENAMETOOLONG);
  const std::string& between = *middle;
  if (::renameat2(fd, from.c_str(), fd, between.c_str(), RENAME_NOREPLACE) != 0) {
    return Failure(errno);
  }
  if (::renameat2(fd, between.c_str(), fd, to.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    ::renameat2(fd, between.c_str(), fd, from.c_str(), RENAME_NOREPLACE);
    return Failure(error);
  }
  return {};
}

FileFailure FinishCaseMove(const Folder& folder, const std::string& name, const std::string& to) {
  const int fd = FdOf(folder);
  if (::renameat2(fd, name.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL) return Failure(errno);
  // No flags here (NFS, FUSE): the name is looked at just before.
  struct stat taken {};
  if (::fstatat(fd, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) return Failure(EEXIST);
  if (::renameat(fd, name.c_str(), fd, to.c_str()) != 0) return Failure(errno);
  return {};
}

FileFailure CheckRewritable(const Folder& folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(FdOf(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Failure(errno);
  if (info.st_nlink > 1) return {FileProblem::kHardLinks, 0};
  if ((info.st_mode & 0222) == 0) return {FileProblem::kReadOnly, 0};
  if (::faccessat(FdOf(folder), name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    return Failure(errno);
  }
  return {};
}

bool IsNameTaken(const FileFailure& failure) {
  if (failure.problem == FileProblem::kExists) return true;
  return failure.problem == FileProblem::kOther &&
         (failure.systemError == EEXIST || failure.systemError == ENOTEMPTY);
}

}  // namespace quellor
