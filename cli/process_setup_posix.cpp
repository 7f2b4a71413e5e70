#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "cli/process_setup.h"

namespace quellor {
namespace {

// A standard descriptor left closed by whoever started us would go to the next
// file we open: a page's temporary file could then receive our error lines. It
// is taken by /dev/null opened the other way round, so that the stream still
// fails as a closed one would (EBADF) while no file of ours can get its number.
void KeepStandardDescriptorsTaken() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int taken = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // Without /dev/null (a bare chroot) the root folder holds the place as well.
    const int holder = taken >= 0 ? taken : ::open("/", O_RDONLY | O_DIRECTORY);
    if (holder >= 0 && holder != fd) {
      ::dup2(holder, fd);
      ::close(holder);
    }
  }
}

}  // namespace

void PrepareProcess() {
  KeepStandardDescriptorsTaken();
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace quellor
