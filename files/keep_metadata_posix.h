#pragma once
// Gives a new file what the user set on the file it will replace or back up.

#include <sys/stat.h>

#include "files/file_failure.h"
#include "files/held_file.h"

namespace quellor {

// Owner and group, permissions, then extended attributes (the POSIX ACL is one:
// system.posix_acl_access), in that order because a change of owner may clear
// permission bits and the ACL must agree with the final permissions. made is the
// new file as it was created; copied receives the attributes as they were copied.
FileFailure KeepMetadata(int oldFd, const struct stat& old, int newFd, const struct stat& made,
                         AttributeCopy& copied);

// Whether fd's extended attributes are still those copied: a change of one
// leaves no other trace that outlives a rename (the change time moves with it).
bool SameAttributes(int fd, const AttributeCopy& copied);

}  // namespace quellor
