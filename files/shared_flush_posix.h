#pragma once
// Many workers writing new files on one file system: one syncfs puts all their
// texts on the disk at once, where an fsync per file would write and flush the
// disk once per file.
//
// A syncfs reports a write error through the descriptor it is called on, once,
// for any error since that descriptor was opened or last reported one. Each
// file system therefore gets its own descriptor, opened before any text it
// covers was written, and a failed flush fails every text waiting on it (and on
// any later flush, since the error is not told twice).

#include <sys/types.h>

#include "files/file_failure.h"

namespace quellor {

class FileSystemFlushes;

// Called before writing a text that FlushTogether will put on disk. folderFd is
// a folder on that file system, device its st_dev. Null when the folder cannot
// be opened once more for reading, or the file system or kernel is not one
// where a syncfs surely does what each file's fsync would: the writer then
// flushes alone.
FileSystemFlushes* JoinSharedFlushes(int folderFd, dev_t device);

// Returns once everything written on the file system before the call is on
// disk, by a syncfs that began after the call (shared with everyone waiting
// meanwhile), or with the failure of that flush.
FileFailure FlushTogether(FileSystemFlushes& flushes);

}  // namespace quellor
