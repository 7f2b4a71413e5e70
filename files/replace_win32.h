#pragma once
// The safe replace shared by the Windows update and whole-file write: the file is
// reached relative to its open folder and stays open, readable by others but
// writable by nobody, from the read until the new text has replaced it (see
// file_update.h for the promises).

#include <windows.h>

#include <string>
#include <string_view>

#include "files/file_failure.h"
#include "files/folder.h"
#include "platform/win32_handles.h"

namespace quellor {

struct FileState {
  unsigned long long index = 0;
  LARGE_INTEGER size{};
  LARGE_INTEGER creationTime{};
  LARGE_INTEGER lastWriteTime{};
  LARGE_INTEGER changeTime{};
  DWORD attributes = 0;
  DWORD links = 0;
  bool deletePending = false;
};

enum class OpenPurpose { kRead, kReplace };

struct OpenedFile {
  UniqueHandle handle;
  std::wstring name;
  FileState before;  // as it was when opened: what the replace checks against
  // Whether we may write the file itself. A rename over it needs only the
  // folder's permission, so this is asked on its own, before the file is held
  // against writers (after that even our own write open would be refused).
  bool writable = true;
  FileFailure failure;
};

// Opens name for reading in the folder without following a link. For kReplace it
// also runs CheckReplaceable.
OpenedFile OpenInFolder(const Folder& folder, const std::string& name, OpenPurpose purpose);

// Rules out, on the open file's attributes and before anything is opened for
// writing, what must stay untouched: read-only, hidden and system files, and
// files with other hard links.
FileFailure CheckReplaceable(const OpenedFile& opened);

// Reads size bytes from the start of a freshly opened file, or at offset; false
// on an error or an early end.
bool ReadExactly(HANDLE file, char* buffer, std::size_t size);
bool ReadExactlyAt(HANDLE file, unsigned long long offset, char* buffer, std::size_t size);

// Replaces the file opened by OpenInFolder(kReplace) with text, keeping its
// attributes, creation time and security, unless it changed or vanished
// meanwhile. The file's handle is closed on return.
FileFailure ReplaceWithText(HANDLE folder, const std::string& name, OpenedFile& opened,
                            std::string_view text);

// Creates name with text, never replacing anything that appears meanwhile.
FileFailure CreateWithText(HANDLE folder, const std::string& name, std::string_view text);

}  // namespace quellor
