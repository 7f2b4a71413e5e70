#pragma once
// What a replaced file keeps on Windows, as the system's own replace keeps it:
// attributes, creation time, owner, group and access list.

#include <windows.h>

#include <string>

#include "files/file_failure.h"
#include "files/held_file.h"

namespace quellor {

// Gives the new file (open for writing, with WRITE_DAC and READ_CONTROL) what
// the old one had. temporaryName is the new file's name in folder, for the one
// case that needs a second handle to it (another owner). A failure names what
// could not be kept; the caller then leaves the old file alone.
FileFailure KeepMetadata(const HeldFile& old, HANDLE folder, const std::wstring& temporaryName,
                         HANDLE replacement);

}  // namespace quellor
