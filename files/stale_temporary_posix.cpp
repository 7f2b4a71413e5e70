#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "files/posix_io.h"
#include "files/stale_temporary.h"

namespace quellor {
namespace {

// File systems that other machines may share, where a process id in a name may
// be another machine's (statfs's f_type).
constexpr long kSharedFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs among them)
    0x00C36400,  // Ceph
    0x01021997,  // 9p
    0x5346414F,  // AFS
    0x73757245,  // Coda
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
};
// On those, a temporary file unchanged this long is surely no running write's:
// one lives from its making to its rename, seconds even for a big page.
constexpr std::time_t kSharedQuietSeconds = std::time_t{60} * 60;

bool IsShared(int folderFd) {
  struct statfs info {};
  if (::fstatfs(folderFd, &info) != 0) return true;  // unknown: the careful answer
  for (const long type : kSharedFileSystems) {
    if (static_cast<long>(info.f_type) == type) return true;
  }
  return false;
}

bool IsRunning(unsigned long processId) {
  // A process that exists but is not ours to signal is running just the same.
  return processId == static_cast<unsigned long>(::getpid()) ||
         ::kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

// ".page.htm.quellor-PID-N.tmp" was made for "page.htm"; the short form names none.
std::string TargetOf(const std::string& name) {
  const std::size_t tag = name.rfind(".quellor-");
  return tag == std::string::npos || tag < 2 ? std::string() : name.substr(1, tag - 1);
}

bool BelongsToTheUser(int folderFd, const std::string& name, const struct stat& info) {
  const uid_t user = ::geteuid();
  if (info.st_uid == user) return true;
  if (user != 0) return false;
  // Root's runs give a temporary file the owner of the file it is made for.
  const std::string target = TargetOf(name);
  struct stat targetInfo {};
  return !target.empty() &&
         ::fstatat(folderFd, target.c_str(), &targetInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(targetInfo.st_mode) && targetInfo.st_uid == info.st_uid;
}

TemporaryJudgement Kept(const char* why) { return {TemporaryState::kNotOurs, why}; }

}  // namespace

TemporaryJudgement JudgeTemporary(const Folder& folder, const std::string& name) {
  const int folderFd = static_cast<int>(folder.handle());
  const unsigned long processId = ProcessIdOfTemporary(name);
  if (processId == 0) return Kept("its name holds no process id of ours");
  struct stat info {};
  if (IsRunning(processId) || ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return {};
  }
  if (IsShared(folderFd) && std::time(nullptr) - info.st_mtime < kSharedQuietSeconds) return {};
  if (!S_ISREG(info.st_mode)) return Kept("it is not a regular file");
  if (info.st_nlink != 1) return Kept("it has other hard links");
  if (!BelongsToTheUser(folderFd, name, info)) return Kept("it belongs to another user");
  return {TemporaryState::kStale, ""};
}

// POSIX removes by name: between the last look and the removal, someone who
// may write the folder could put another file under that name. The removal then
// takes away what they put there, which they could have removed themselves;
// nobody else's file can come under the name without them.
FileFailure RemoveStaleTemporary(const Folder& folder, const std::string& name,
                                 TemporaryJudgement& judgement) {
  judgement = JudgeTemporary(folder, name);
  if (judgement.state != TemporaryState::kStale) return {};
  if (::unlinkat(static_cast<int>(folder.handle()), name.c_str(), 0) == 0 || errno == ENOENT) {
    return {};
  }
  return FailureFromErrno(errno);
}

}  // namespace quellor
