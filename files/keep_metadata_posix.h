#pragma once
// Gives a new file what the user set on the file it will replace.

#include <sys/stat.h>

#include "files/file_failure.h"

namespace quellor {

// Owner and group, permissions, then extended attributes (the POSIX ACL is one:
// system.posix_acl_access), in that order because a change of owner may clear
// permission bits and the ACL must agree with the final permissions.
FileFailure KeepMetadata(int oldFd, const struct stat& old, int newFd);

}  // namespace quellor
