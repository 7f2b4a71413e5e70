#pragma once
// Many workers writing new files on one file system: one syncfs puts all their
// texts on the disk at once, where an fsync per file would write and flush the
// disk once per file.
//
// A syncfs reports a write error through the descriptor it is called on, once,
// for any error since that descriptor was opened or last reported one. Each
// file system therefore gets its own descriptor, opened before any text it
// covers was written. A failed flush fails every text whose writing began before
// it ended: the error may come from any of them, and it is not told twice.

#include <sys/types.h>

#include <cstdint>

#include "files/file_failure.h"

namespace quellor {

class FileSystemFlushes;

// A writer's place among the flushes of its file system, taken before its text
// is written: every flush that ends after that may have met the text on its way
// to the disk, so a failure of any of them fails the text.
struct SharedFlushTicket {
  FileSystemFlushes* flushes = nullptr;  // null: the writer flushes alone
  std::uint64_t endedBefore = 0;         // flushes ended before the text was written
};

// Called before writing a text that FlushTogether will put on disk. folderFd is
// a folder on that file system, device its st_dev. No flushes when the folder
// cannot be opened once more for reading, or the file system or kernel is not
// one where a syncfs surely does what each file's fsync would: the writer then
// flushes alone.
SharedFlushTicket JoinSharedFlushes(int folderFd, dev_t device);

// Returns once everything written on the file system before the call is on
// disk, by a syncfs that began after the call (shared with everyone waiting
// meanwhile), or with the failure of any flush that ended since the ticket was
// taken.
FileFailure FlushTogether(const SharedFlushTicket& ticket);

}  // namespace quellor
