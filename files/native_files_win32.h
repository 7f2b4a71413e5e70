#pragma once
// The few native calls the Windows backend needs to work relative to an open
// folder handle: the Win32 file functions only take whole paths, and a path is
// resolved again on every call, which is what lets a swapped folder redirect a
// write. Errors come back as Win32 error codes, so that one table maps them.

#include <windows.h>

#include <string>

#include "files/file_failure.h"
#include "files/folder.h"
#include "platform/win32_handles.h"

namespace quellor {

// The folder's handle as the system takes it: folder.h keeps it as a number so
// that the header stays free of windows.h.
inline HANDLE HandleOf(const Folder& folder) {
  return reinterpret_cast<HANDLE>(folder.handle());  // NOLINT(performance-no-int-to-ptr)
}

// Every folder this backend opens: it also keeps the name the system resolved
// for it when it was opened, which every file opened in it is compared with
// (see ReachedThroughLink); asking again per file costs a request to Wine's
// server each time.
class ResolvedFolder : public Folder {
 public:
  ResolvedFolder(std::string path, NativeHandle handle, FolderIdentity identity,
                 std::wstring resolvedName)
      : Folder(std::move(path), handle, identity), resolvedName_(std::move(resolvedName)) {}
  const std::wstring& resolvedName() const { return resolvedName_; }

 private:
  std::wstring resolvedName_;
};

// Only this backend makes folders, and it makes them all as ResolvedFolder.
inline const std::wstring& ResolvedNameOf(const Folder& folder) {
  return static_cast<const ResolvedFolder&>(folder).resolvedName();
}

// Names are in the ANSI code page everywhere else in the program. Empty when
// name cannot be converted.
std::wstring WideName(const std::string& name);
// A name from the system; characters the code page cannot spell become '?',
// which no file name may contain, so such a name can never reach another file.
std::string NarrowName(const wchar_t* name, std::size_t length);

// Whether Win32 would take name for a device (NUL, CON, COM1, LPT1.txt, ...) or
// strip its trailing dots and spaces. The native calls would make a file of it
// that the rest of Windows cannot reach, so such names are refused.
bool Win32ReadsNameDifferently(const std::string& name);

struct RelativeOpen {
  ACCESS_MASK access = 0;
  ULONG share = 0;
  ULONG disposition = 0;  // FILE_OPEN, FILE_CREATE
  ULONG options = 0;      // FILE_DIRECTORY_FILE, FILE_OPEN_REPARSE_POINT, ...
};

// Opens name ("" for the folder itself) relative to folder; 0 or a Win32 error.
DWORD OpenRelative(HANDLE folder, const std::wstring& name, const RelativeOpen& how,
                   UniqueHandle& opened);

enum class RenameRule {
  kNoReplace,
  kReplace,            // fails while the target is open anywhere (classic semantics)
  kReplaceOpenTarget,  // replaces even an open target, where the system can
};

// Renames the open file to name in folder; 0 or a Win32 error. kReplaceOpenTarget
// gives ERROR_NOT_SUPPORTED where the system or the volume lacks it.
DWORD RenameRelative(HANDLE file, HANDLE folder, const std::wstring& name, RenameRule rule);

// False once the system has said it has no rename that replaces an open file
// (older Windows, Wine): asking again for every file would only cost time.
bool SystemMayReplaceOpenTargets();

// The file's path on its volume as the system resolved it ("\site\page.html"),
// links followed; empty when the system cannot say.
std::wstring ResolvedName(HANDLE file);

// Whether opened, reached as name in folder, is really somewhere else: Wine
// follows its Unix links even when asked not to and shows them as plain files
// and folders, but the name the system resolved then differs from the folder's
// own followed by name. False when the system cannot say.
bool ReachedThroughLink(const Folder& folder, HANDLE opened, const std::wstring& name);

// The file's number on its volume, which stays with it through renames.
bool FileIndex(HANDLE file, unsigned long long& index);

FileFailure FailureFromError(DWORD error);

// Reads size bytes from the file's position, or from offset; an early end
// (the file shrank) is kChanged.
FileFailure ReadExactly(HANDLE file, char* buffer, std::size_t size);
FileFailure ReadExactlyAt(HANDLE file, unsigned long long offset, char* buffer, std::size_t size);

// Every count is compared: on a full disk Wine's WriteFile can report success
// having written only part of the request.
FileFailure WriteExactly(HANDLE file, const char* data, std::size_t size);

// The attributes of name as folder's listing shows them, which is how the
// search sees them: Wine counts a name that starts with a dot as hidden there,
// but not in what an open file's handle tells.
FileFailure ListedAttributes(HANDLE folder, const std::wstring& name, DWORD& attributes);

}  // namespace quellor
