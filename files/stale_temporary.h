#pragma once
// Temporary files of writes (temporary_sibling.h) that a run killed outright
// (SIGKILL, a power cut) left behind: dot-files that a web server shows and that
// no later run lists or converts. Here one is judged where it lies, and removed
// only when it is surely a leftover of ours:
// - its name has our form and the process id in it is no running process here
//   (a file system that other machines share also needs it unchanged for an
//   hour, since their process ids mean nothing here);
// - it is a regular file with no other name (never a link, never one of several
//   hard links, whose other names would keep what it holds anyway);
// - it belongs to the user who removes it - or, for root, to the owner of the
//   file it was made for, as our temporary files always do (POSIX; on Windows
//   the folder's access list decides what a user may remove).
// The checks and the removal are made relative to the open folder: a folder
// swapped meanwhile cannot redirect them.

#include <string>

#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

enum class TemporaryState {
  kInUse,    // its run may still be going (or it is gone already): left alone, unnamed
  kStale,    // left by a run that is gone, and ours to remove
  kNotOurs,  // left by a run that is gone, but nothing says it is ours: kept
};

struct TemporaryJudgement {
  TemporaryState state = TemporaryState::kInUse;
  const char* whyKept = "";  // for kNotOurs: "it has other hard links", ...
};

// name: a name of the folder for which IsTemporarySiblingName holds.
TemporaryJudgement JudgeTemporary(const Folder& folder, const std::string& name);

// Judges it again and removes it when it is kStale; the judgement it acted on
// is returned through judgement. A failure means a stale file that could not be
// removed.
FileFailure RemoveStaleTemporary(const Folder& folder, const std::string& name,
                                 TemporaryJudgement& judgement);

// The process id in a temporary file's name, or 0 when it has none we could
// have written (no number, or one too large for a process id).
unsigned long ProcessIdOfTemporary(const std::string& name);

}  // namespace quellor
