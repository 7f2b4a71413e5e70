#include "files/replace_posix.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/keep_metadata_posix.h"
#include "files/shared_flush_posix.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

// Asked once: the id cannot change while the process writes.
unsigned long ProcessId() {
  static const unsigned long id = static_cast<unsigned long>(::getpid());
  return id;
}

// The temporary file beside the target; removed again unless it was renamed away.
class TemporaryFile {
 public:
  explicit TemporaryFile(int folderFd) : folderFd_(folderFd) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlinkat(folderFd_, name_.c_str(), 0);
  }

  // The file stays private until it has taken the old one's permissions.
  FileFailure Create(const std::string& target, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = TemporarySiblingName(target, ProcessId());
      fd_ = UniqueFd(::openat(folderFd_, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (fd_) {
        name_ = std::move(name);
        return {};
      }
      if (errno == EACCES || errno == EPERM) return {FileProblem::kFolderNotWritable, 0};
      if (errno != EEXIST) return FailureFromErrno(errno);
    }
    return {FileProblem::kOther, EEXIST};
  }

  // With shared flushes the text is written only; FlushTogether puts it on disk.
  FileFailure WriteAndFlush(std::string_view text, bool flushedTogether) {
    if (!WriteExactly(fd_.get(), text.data(), text.size()) ||
        (!flushedTogether && ::fsync(fd_.get()) != 0) || !fd_.Close()) {
      return FailureFromErrno(errno);
    }
    return {};
  }

  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  // The name no longer holds a file of ours: nothing to remove.
  void Forget() { name_.clear(); }

 private:
  int folderFd_;
  std::string name_;
  UniqueFd fd_;
};

bool SameTimes(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The content can only have changed if one of these did.
bool SameVersion(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         SameTimes(a.st_mtim, b.st_mtim) && SameTimes(a.st_ctim, b.st_ctim);
}

// A file of ours that will have the old one's owner and group may be made with
// its permissions right away, which mostly spares changing them; any other
// stays private until it has the old one's owner.
mode_t CreationMode(const struct stat& old) {
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  return old.st_uid == user && old.st_gid == group ? (old.st_mode & 0777) : 0600;
}

FileFailure Changed() { return {FileProblem::kChanged, 0}; }

// The last look before the replace: still our file, untouched since the read.
FileFailure CheckUnchanged(int folderFd, const std::string& name, const struct stat& before) {
  struct stat now {};
  if (::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? FileFailure{FileProblem::kVanished, 0} : FailureFromErrno(errno);
  }
  return SameVersion(before, now) ? FileFailure{} : Changed();
}

bool ExchangeUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// After the swap the old file sits under the temporary name. A write that slipped
// in between the last check and the swap shows on the file we read; a swap that
// took another file than ours shows on the name. Either way the swap is undone.
// One look at the name tells both: when it holds our file, it shows that file as
// it is now (its change time moved with the swap itself).
FileFailure ConfirmExchange(int folderFd, TemporaryFile& temporary, const OpenedFile& opened) {
  struct stat swapped {};
  const bool same =
      ::fstatat(folderFd, temporary.name().c_str(), &swapped, AT_SYMLINK_NOFOLLOW) == 0 &&
      swapped.st_dev == opened.before.st_dev && swapped.st_ino == opened.before.st_ino &&
      swapped.st_size == opened.before.st_size && SameTimes(swapped.st_mtim, opened.before.st_mtim);
  if (same) return {};
  return Changed();
}

// The system's own answer to "may we write it", with our effective ids:
// permissions, ACLs, a read-only volume (EROFS) and an immutable file (EPERM),
// for root as for anyone. faccessat2 asks without opening the file (an open for
// writing would show watchers a write and break other programs' leases); glibc's
// faccessat would guess from the mode bits where the kernel lacks it, so it is
// called itself. Before Linux 5.8, or where a sandbox refuses the call (EPERM,
// also what an immutable file gives), opening for writing tells the same.
// faccessat2 does not ask about a running program (ETXTBSY), which the rename
// leaves its own copy anyway.
FileFailure MayWrite(int folderFd, const std::string& name) {
  if (::syscall(SYS_faccessat2, folderFd, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) ==
      0) {
    return {};
  }
  if (errno != ENOSYS && errno != EPERM) return FailureFromErrno(errno);
  const UniqueFd probe(
      ::openat(folderFd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  return probe ? FileFailure{} : FailureFromErrno(errno);
}

}  // namespace

OpenedFile OpenInFolder(int folderFd, const std::string& name, OpenPurpose purpose) {
  OpenedFile opened;
  // O_NONBLOCK only keeps a named pipe from hanging the open.
  opened.fd = UniqueFd(
      ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.fd || ::fstat(opened.fd.get(), &opened.before) != 0) {
    opened.failure = FailureFromErrno(errno);
  } else if (!S_ISREG(opened.before.st_mode)) {
    opened.failure = {FileProblem::kNotRegularFile, 0};
  } else if (purpose == OpenPurpose::kReplace) {
    opened.failure = CheckReplaceable(folderFd, name, opened);
  }
  return opened;
}

FileFailure CheckReplaceable(int folderFd, const std::string& name, const OpenedFile& opened) {
  // No write bit at all means read-only, also for root, who may write it anyway.
  if ((opened.before.st_mode & 0222) == 0) return {FileProblem::kReadOnly, 0};
  if (opened.before.st_nlink > 1) return {FileProblem::kHardLinks, 0};
  // Should the name lead elsewhere by now, the last check before the replace
  // tells.
  return MayWrite(folderFd, name);
}

FileFailure ReplaceWithText(int folderFd, const std::string& name, const OpenedFile& opened,
                            std::string_view text, Flushing flushing) {
  const SharedFlushTicket shared = flushing == Flushing::kTogether
                                       ? JoinSharedFlushes(folderFd, opened.before.st_dev)
                                       : SharedFlushTicket{};
  TemporaryFile temporary(folderFd);
  if (FileFailure failure = temporary.Create(name, CreationMode(opened.before))) return failure;
  if (FileFailure failure = KeepMetadata(opened.fd.get(), opened.before, temporary.fd())) {
    return failure;
  }
  if (FileFailure failure = temporary.WriteAndFlush(text, shared.flushes != nullptr)) {
    return failure;
  }
  if (shared.flushes != nullptr) {
    if (FileFailure failure = FlushTogether(shared)) return failure;
  }
  if (FileFailure failure = CheckUnchanged(folderFd, name, opened.before)) return failure;

  if (::renameat2(folderFd, temporary.name().c_str(), folderFd, name.c_str(), RENAME_EXCHANGE) !=
      0) {
    const int error = errno;
    if (error == ENOENT) return {FileProblem::kVanished, 0};
    if (!ExchangeUnsupported(error)) return FailureFromErrno(error);
    // A file system that cannot swap: the check just made is the last one.
    if (::renameat(folderFd, temporary.name().c_str(), folderFd, name.c_str()) != 0) {
      return FailureFromErrno(errno);
    }
    temporary.Forget();
    return {};
  }
  if (ConfirmExchange(folderFd, temporary, opened)) {
    if (::renameat2(folderFd, temporary.name().c_str(), folderFd, name.c_str(), RENAME_EXCHANGE) !=
        0) {
      // The other version stays under the temporary name rather than be lost.
      temporary.Forget();
    }
    return Changed();
  }
  return {};  // the temporary name now holds the old file, which goes with it
}

FileFailure CreateWithText(int folderFd, const std::string& name, std::string_view text) {
  TemporaryFile temporary(folderFd);
  // A new file's mode is the umask's to decide, as for any created file.
  if (FileFailure failure = temporary.Create(name, 0666)) return failure;
  if (FileFailure failure = temporary.WriteAndFlush(text, false)) return failure;
  if (::renameat2(folderFd, temporary.name().c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) !=
      0) {
    const int error = errno;
    if (error == EEXIST) return Changed();
    if (!ExchangeUnsupported(error)) return FailureFromErrno(error);
    // Without the flag, a hard link refuses an existing name just as well.
    if (::linkat(folderFd, temporary.name().c_str(), folderFd, name.c_str(), 0) != 0) {
      return errno == EEXIST ? Changed() : FailureFromErrno(errno);
    }
    return {};  // the temporary name goes, the new one stays
  }
  temporary.Forget();
  return {};
}

}  // namespace quellor
