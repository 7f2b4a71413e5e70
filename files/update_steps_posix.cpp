// The update's steps on POSIX: everything relative to the folder's descriptor,
// the file looked at before it is opened, and the new file swapped into place
// with renameat2(RENAME_EXCHANGE) where the file system can, so that what the
// swap displaced can be looked at and the swap undone.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/held_file.h"
#include "files/keep_metadata_posix.h"
#include "files/memory_failure.h"
#include "files/temporary_file.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

constexpr int kNameTries = 100;

FileFailure Changed() { return {FileProblem::kChanged, 0}; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameTimes(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// All that a rename leaves as it was: the content, as far as size and
// modification time tell, and who may do what with the file under how many
// names. A rename moves the change time, so this is all a look after one can
// compare.
bool SameButChangeTime(const struct stat& a, const struct stat& b) {
  return SameFile(a, b) && a.st_size == b.st_size && SameTimes(a.st_mtim, b.st_mtim) &&
         a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_gid == b.st_gid &&
         a.st_nlink == b.st_nlink;
}

// Before a rename the change time tells the rest: a chmod, chown, link or
// attribute change moves it.
bool SameVersion(const struct stat& a, const struct stat& b) {
  return SameButChangeTime(a, b) && SameTimes(a.st_ctim, b.st_ctim);
}

// The last look before the replace: still the file as expected.
FileFailure CheckUnchanged(int folderFd, const std::string& name, const struct stat& expected) {
  struct stat now {};
  if (::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? FileFailure{FileProblem::kVanished, 0} : FailureFromErrno(errno);
  }
  return SameVersion(expected, now) ? FileFailure{} : Changed();
}

// Whether name holds the held file, just as it was read, its extended
// attributes included.
bool HoldsTheFileAsRead(int folderFd, const std::string& name, const HeldFile& held) {
  struct stat now {};
  return ::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameButChangeTime(held.before, now) && SameAttributes(held.fd.get(), held.attributes);
}

// Renames from to a free name beside fileName that no clean-up of temporary
// files takes for ours, and gives that name; from, when nothing better can be had.
std::string KeepAside(int folderFd, const std::string& from, const std::string& fileName) {
  std::string kept;
  const FileFailure memory = WithinMemory([&] {
    for (int number = 1; number <= kNameTries && kept.empty(); ++number) {
      std::string name = fileName + ".quellor-kept-" + std::to_string(number);
      if (::renameat2(folderFd, from.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0) {
        kept = std::move(name);
      } else if (RenameFlagsUnsupported(errno)) {
        // A hard link refuses a taken name just as well.
        if (::linkat(folderFd, from.c_str(), folderFd, name.c_str(), 0) == 0) {
          ::unlinkat(folderFd, from.c_str(), 0);
          kept = std::move(name);
        } else if (errno != EEXIST) {
          break;
        }
      } else if (errno != EEXIST) {
        break;
      }
    }
  });
  return memory || kept.empty() ? from : kept;
}

bool Exchange(int folderFd, const std::string& a, const std::string& b) {
  return ::renameat2(folderFd, a.c_str(), folderFd, b.c_str(), RENAME_EXCHANGE) == 0;
}

// The swap caught another version: swapped back, so that the other program's
// version has the file's name again. Should a second program have saved the
// file in between, the swap back brings that newer save under our temporary
// name: it is swapped once more to have the name, as it would have without
// us, and the earlier save, which it superseded, is kept aside. Nothing of
// theirs is ever removed.
void UndoExchange(int folderFd, const HeldFile& held, TemporaryFile& replacement,
                  std::string& keptName) {
  if (!Exchange(folderFd, replacement.name(), held.name)) {
    keptName = KeepAside(folderFd, replacement.name(), held.name);
    return;
  }
  replacement.MarkReturned();
  if (replacement.Discard()) return;
  (void)Exchange(folderFd, replacement.name(), held.name);
  keptName = KeepAside(folderFd, replacement.name(), held.name);
}

// A second name of the held file, kept through a replace that cannot be a swap,
// and removed again unless it has to stay.
class SecondName {
 public:
  SecondName(int folderFd, const HeldFile& held) : folderFd_(folderFd), held_(held) {}
  SecondName(const SecondName&) = delete;
  SecondName& operator=(const SecondName&) = delete;
  ~SecondName() {
    struct stat now {};
    if (!name_.empty() && ::fstatat(folderFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(now, held_.before)) {
      ::unlinkat(folderFd_, name_.c_str(), 0);
    }
  }

  FileFailure Make() {
    FileFailure failure;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      if ((failure =
               WithinMemory([&] { name_ = TemporarySiblingName(held_.name, ProcessId()); }))) {
        break;
      }
      failure = LinkDescriptor(held_.fd.get(), folderFd_, name_.c_str());
      if (failure.problem != FileProblem::kExists) break;
    }
    if (failure) name_.clear();
    return failure;
  }
  const std::string& name() const { return name_; }
  // It stays: it holds the only copy of something.
  void Keep() { name_.clear(); }

 private:
  int folderFd_;
  const HeldFile& held_;
  std::string name_;
};

// A plain rename cannot show what it replaced. A second name of the file as
// read, kept until after it, shows what reached that file in the last moments
// (a write, a chmod, an attribute, a link), and brings it back. What it cannot
// show is another file renamed onto the name in those moments, which the
// rename then removes: the two system calls between the last look and the
// rename are the window that stays (file_update.h).
FileFailure ReplaceWithoutExchange(int folderFd, HeldFile& held, TemporaryFile& replacement,
                                   std::string& keptName) {
  SecondName second(folderFd, held);
  if (second.Make()) {
    // No second name to be had: the last look was the last one.
    if (::renameat(folderFd, replacement.name().c_str(), folderFd, held.name.c_str()) != 0) {
      return FailureFromErrno(errno);
    }
    replacement.MarkPlaced();
    return {};
  }
  struct stat linked {};
  if (::fstat(held.fd.get(), &linked) != 0) return FailureFromErrno(errno);
  struct stat expected = held.before;
  expected.st_nlink += 1;
  expected.st_ctim = linked.st_ctim;  // moved by the link itself
  if (!SameVersion(expected, linked)) return Changed();
  if (FileFailure failure = CheckUnchanged(folderFd, held.name, linked)) return failure;
  if (::renameat(folderFd, replacement.name().c_str(), folderFd, held.name.c_str()) != 0) {
    return FailureFromErrno(errno);
  }
  replacement.MarkPlaced();
  // Looked at by the second name: some file systems (FUSE ones among them) no
  // longer answer for a descriptor whose name was replaced.
  if (HoldsTheFileAsRead(folderFd, second.name(), held)) return {};
  // Something reached the file as read: it goes back under its name, unless
  // somebody has put yet another file there, beside which it is kept.
  if (!replacement.IsAt(held.name) ||
      ::renameat(folderFd, second.name().c_str(), folderFd, held.name.c_str()) != 0) {
    keptName = KeepAside(folderFd, second.name(), held.name);
  }
  second.Keep();
  return Changed();
}

// The system's own answer to "may we write it", with our effective ids, about
// the very file we hold: permissions, ACLs, a read-only volume (EROFS) and an
// immutable file (EPERM), for root as for anyone. faccessat2 asks without
// opening the file (an open for writing would show watchers a write and break
// other programs' leases); glibc's faccessat would guess from the mode bits
// where the kernel lacks it, so it is called itself. Before Linux 5.8, or where
// a sandbox refuses the call (EPERM, also what an immutable file gives),
// opening the file for writing tells the same. faccessat2 does not ask about a
// running program (ETXTBSY), which the rename leaves its own copy anyway.
FileFailure MayWrite(int folderFd, const HeldFile& held) {
  if (::syscall(SYS_faccessat2, held.fd.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) {
    return {};
  }
  if (errno != ENOSYS && errno != EPERM && errno != EINVAL) return FailureFromErrno(errno);
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY;
  UniqueFd probe = ReopenDescriptor(held.fd.get(), flags);
  if (!probe && errno == ENOSYS) {
    // Without /proc, by its name: the last look before the replace tells
    // whether that was still the file.
    probe = UniqueFd(::openat(folderFd, held.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
  }
  return probe ? FileFailure{} : FailureFromErrno(errno);
}

}  // namespace

namespace {

// Looked at before anything is opened: opening a device can act on it, and a
// pipe would hang the read. place is an O_PATH descriptor of it.
FileFailure HoldPlace(const UniqueFd& place, HeldFile& held) {
  if (!place || ::fstat(place.get(), &held.before) != 0) return FailureFromErrno(errno);
  if (S_ISLNK(held.before.st_mode)) return {FileProblem::kSymbolicLink, 0};
  if (!S_ISREG(held.before.st_mode)) return {FileProblem::kNotRegularFile, 0};
  held.fd = ReopenDescriptor(place.get(), O_RDONLY | O_NOCTTY);
  return held.fd ? FileFailure{} : FailureFromErrno(errno);
}

// Without /proc the name is opened once more; what that opened must be what was
// looked at (O_NONBLOCK: a pipe swapped in meanwhile cannot hang the open).
FileFailure HoldAgain(int folderFd, const char* name, int flags, HeldFile& held) {
  held.fd =
      UniqueFd(::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags));
  struct stat opened {};
  if (!held.fd || ::fstat(held.fd.get(), &opened) != 0) return FailureFromErrno(errno);
  return SameFile(opened, held.before) ? FileFailure{} : Changed();
}

}  // namespace

FileFailure HoldFile(const Folder& folder, const std::string& name, HoldPurpose /*purpose*/,
                     HeldFile& held) {
  if (FileFailure failure = WithinMemory([&] { held.name = name; })) return failure;
  const int folderFd = FolderFd(folder);
  const UniqueFd place(::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const FileFailure failure = HoldPlace(place, held);
  if (failure.problem != FileProblem::kOther || failure.systemError != ENOSYS) return failure;
  return HoldAgain(folderFd, name.c_str(), O_NOFOLLOW, held);
}

FileFailure HoldFileAtPath(const std::string& path, HeldFile& held) {
  const UniqueFd place(::open(path.c_str(), O_PATH | O_CLOEXEC));
  const FileFailure failure = HoldPlace(place, held);
  if (failure.problem != FileProblem::kOther || failure.systemError != ENOSYS) return failure;
  return HoldAgain(AT_FDCWD, path.c_str(), 0, held);
}

FileFailure ReadHeldText(const HeldFile& held, std::string& text) {
  const auto size = static_cast<unsigned long long>(held.before.st_size);
  if (FileFailure failure = SizeForReading(text, size)) return failure;
  return ReadExactly(held.fd.get(), text.data(), text.size());
}

bool HeldFileHolds(const HeldFile& held, std::string_view text) {
  return FileHolds(held.fd.get(), 0, text.data(), text.size());
}

FileFailure CheckReplaceable(const Folder& folder, const HeldFile& held) {
  // No write bit at all means read-only, also for root, who may write it anyway.
  if ((held.before.st_mode & 0222) == 0) return {FileProblem::kReadOnly, 0};
  if (held.before.st_nlink > 1) return {FileProblem::kHardLinks, 0};
  return MayWrite(FolderFd(folder), held);
}

FileFailure ReplaceHeldFile(const Folder& folder, HeldFile& held, TemporaryFile& replacement,
                            std::string& keptName) {
  const int folderFd = FolderFd(folder);
  // Named at the last moment, and before the last look, so that the look and
  // the swap are as close as two calls can be.
  if (FileFailure failure = replacement.Name()) return failure;
  if (FileFailure failure = CheckUnchanged(folderFd, held.name, held.before)) return failure;
  if (!Exchange(folderFd, replacement.name(), held.name)) {
    const int error = errno;
    if (error == ENOENT) return {FileProblem::kVanished, 0};
    if (!RenameFlagsUnsupported(error)) return FailureFromErrno(error);
    return ReplaceWithoutExchange(folderFd, held, replacement, keptName);
  }
  replacement.MarkPlaced();
  // Our temporary name now holds what the swap displaced: the file as read,
  // unless another program wrote, chmod-ed, linked or replaced it in the
  // moments before the swap.
  if (HoldsTheFileAsRead(folderFd, replacement.name(), held)) {
    ::unlinkat(folderFd, replacement.name().c_str(), 0);
    return {};
  }
  UndoExchange(folderFd, held, replacement, keptName);
  return Changed();
}

}  // namespace quellor
