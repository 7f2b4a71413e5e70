#pragma once
// What the process settles once, before it touches any file.

namespace quellor {

// - An oversized write fails (EFBIG) and only that file is reported, instead of
//   the file-size signal ending the run.
// - Every folder that holds a found file stays open until its files are
//   converted, so the limit on open descriptors is raised as far as allowed.
// - Until WatchForInterruptions (interruption.h), an interruption ends the
//   process at once with the signal's exit status (POSIX: the signals' own
//   default action).
void PrepareProcess();

}  // namespace quellor
