#pragma once
// What the process settles once, before it touches any file.

namespace quellor {

// - An oversized write fails (EFBIG) and only that file is reported, instead of
//   the file-size signal ending the run.
// - A standard stream left closed keeps its descriptor number taken, so that no
//   file of ours can get it and receive what is printed.
// - The limit on open descriptors is raised as far as allowed: the more there
//   are, the more files may be converted at once (job_pool.h).
// - Until WatchForInterruptions (interruption.h), an interruption ends the
//   process at once with the signal's exit status (POSIX: the signals' own
//   default action).
void PrepareProcess();

}  // namespace quellor
