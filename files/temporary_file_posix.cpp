#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/keep_metadata_posix.h"
#include "files/temporary_file.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

constexpr int kNameTries = 100;

// A file of ours that will have the old one's owner and group may be made with
// its permissions right away, which mostly spares changing them; any other
// stays private until it has the old one's owner.
mode_t CreationMode(const HeldFile* model) {
  if (model == nullptr) return 0666;
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  const struct stat& old = model->before;
  return old.st_uid == user && old.st_gid == group ? (old.st_mode & 0777) : 0600;
}

FileFailure CreateFailure(int error) {
  if (error == EACCES || error == EPERM) return {FileProblem::kFolderNotWritable, 0};
  return FailureFromErrno(error);
}

// What O_TMPFILE gives where the file system has no unnamed files (NFS, most
// FUSE file systems), or the kernel does not know the flag (EISDIR).
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

}  // namespace

FileFailure TemporaryFile::Create(const std::string& target, const HeldFile* model) {
  target_ = target;
  const mode_t mode = CreationMode(model);
  // Unnamed only where it can be given a name later.
  if (DescriptorsReachable()) {
    fd_ = UniqueFd(::openat(FolderFd(folder_), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!fd_ && !NoUnnamedFiles(errno)) return CreateFailure(errno);
  }
  if (fd_) {
    state_ = State::kUnnamed;
  } else if (FileFailure failure = CreateNamed(mode)) {
    return failure;
  }
  if (::fstat(fd_.get(), &made_) != 0) return FailureFromErrno(errno);
  return {};
}

FileFailure TemporaryFile::CreateNamed(mode_t mode) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = TemporarySiblingName(target_, ProcessId());
    fd_ = UniqueFd(::openat(FolderFd(folder_), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd_) {
      name_ = std::move(name);
      state_ = State::kNamed;
      return {};
    }
    if (errno != EEXIST) return CreateFailure(errno);
  }
  return {FileProblem::kOther, EEXIST};
}

FileFailure TemporaryFile::KeepMetadataOf(HeldFile& model) {
  return KeepMetadata(model.fd.get(), model.before, fd_.get(), made_, model.attributes);
}

FileFailure TemporaryFile::Write(std::string_view text, Flushing flushing) {
  // Joined before the text is written: every flush that ends after this may
  // have met it on its way to the disk.
  if (flushing == Flushing::kTogether) ticket_ = JoinSharedFlushes(FolderFd(folder_), made_.st_dev);
  return WriteExactly(fd_.get(), text.data(), text.size());
}

FileFailure TemporaryFile::Flush() {
  if (ticket_.flushes != nullptr) {
    if (FileFailure failure = FlushTogether(ticket_)) return failure;
  } else if (::fsync(fd_.get()) != 0) {
    return FailureFromErrno(errno);
  }
  // A named file's descriptor is of no more use; an unnamed one's is how it
  // gets its name.
  return state_ == State::kNamed ? CloseChecked() : FileFailure{};
}

FileFailure TemporaryFile::CloseChecked() { return fd_ ? fd_.Close() : FileFailure{}; }

FileFailure TemporaryFile::Name() {
  if (state_ != State::kUnnamed) return {};
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = TemporarySiblingName(target_, ProcessId());
    const FileFailure failure = LinkDescriptor(fd_.get(), FolderFd(folder_), name.c_str());
    if (failure.problem == FileProblem::kExists) continue;
    if (failure) return failure;
    name_ = std::move(name);
    state_ = State::kNamed;
    return CloseChecked();
  }
  return {FileProblem::kOther, EEXIST};
}

FileFailure TemporaryFile::LinkAs(const std::string& name) {
  const int folderFd = FolderFd(folder_);
  if (state_ == State::kUnnamed) {
    if (FileFailure failure = LinkDescriptor(fd_.get(), folderFd, name.c_str())) return failure;
    name_ = name;
    state_ = State::kLinked;
    return CloseChecked();
  }
  if (::renameat2(folderFd, name_.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) != 0) {
    if (!RenameFlagsUnsupported(errno)) return FailureFromErrno(errno);
    // Without the flag, a hard link refuses an existing name just as well.
    if (::linkat(folderFd, name_.c_str(), folderFd, name.c_str(), 0) != 0) {
      return FailureFromErrno(errno);
    }
    (void)Discard();  // the temporary name, which holds this file too
  }
  name_ = name;
  state_ = State::kLinked;
  return {};
}

bool TemporaryFile::IsAt(const std::string& name) const {
  struct stat now {};
  return ::fstatat(FolderFd(folder_), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == made_.st_dev && now.st_ino == made_.st_ino;
}

bool TemporaryFile::Discard() {
  const State state = state_;
  state_ = State::kDone;
  fd_ = UniqueFd();  // an unnamed file goes with its last descriptor
  if (state != State::kNamed && state != State::kLinked) return true;
  struct stat now {};
  if (::fstatat(FolderFd(folder_), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (now.st_dev != made_.st_dev || now.st_ino != made_.st_ino) return false;
  (void)::unlinkat(FolderFd(folder_), name_.c_str(), 0);
  return true;
}

}  // namespace quellor
