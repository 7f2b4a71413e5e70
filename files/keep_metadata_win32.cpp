#include "files/keep_metadata_win32.h"

#include <aclapi.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "files/native_files_win32.h"

namespace quellor {
namespace {

// A rewritten file is modified, so it is due for backup again, whatever the old
// one said; of the rest only what a plain write would have left survives.
constexpr DWORD kAttributesKept = FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Owner, group and access list of an open file, read in one request where the
// descriptor fits the first buffer (each request is a round trip to Wine's server).
class SecurityDescriptor {
 public:
  // 0 or a Win32 error.
  DWORD Read(HANDLE file) {
    constexpr SECURITY_INFORMATION kWhat =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    buffer_.resize(1024);
    DWORD needed = 0;
    while (!::GetKernelObjectSecurity(file, kWhat, buffer_.data(),
                                      static_cast<DWORD>(buffer_.size()), &needed)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_INSUFFICIENT_BUFFER || needed <= buffer_.size()) return error;
      buffer_.resize(needed);
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (!::GetSecurityDescriptorOwner(descriptor(), &owner_, &defaulted) ||
        !::GetSecurityDescriptorGroup(descriptor(), &group_, &defaulted) ||
        !::GetSecurityDescriptorDacl(descriptor(), &present, &dacl_, &defaulted)) {
      return ::GetLastError();
    }
    if (!present) dacl_ = nullptr;
    return 0;
  }
  PSID owner() const { return owner_; }
  PSID group() const { return group_; }
  PACL dacl() const { return dacl_; }

  bool DaclProtected() const {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    return ::GetSecurityDescriptorControl(descriptor(), &control, &revision) &&
           (control & SE_DACL_PROTECTED) != 0;
  }

  // Whether every entry came from the folder: a new file in the same folder then
  // has the same list already.
  bool DaclAllInherited() const {
    if (dacl_ == nullptr) return false;  // no list at all means everyone may do anything
    for (DWORD i = 0; i < dacl_->AceCount; ++i) {
      void* entry = nullptr;
      if (!::GetAce(dacl_, i, &entry)) return false;
      if ((static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) == 0) return false;
    }
    return true;
  }

 private:
  PSECURITY_DESCRIPTOR descriptor() const { return const_cast<unsigned char*>(buffer_.data()); }

  std::vector<unsigned char> buffer_;
  PSID owner_ = nullptr;
  PSID group_ = nullptr;
  PACL dacl_ = nullptr;
};

bool SameSid(PSID a, PSID b) {
  return a == nullptr || b == nullptr ? a == b : ::EqualSid(a, b) != FALSE;
}

bool SameDacl(PACL a, PACL b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->AclSize == b->AclSize && std::memcmp(a, b, a->AclSize) == 0;
}

// An administrator may give a file any owner once this privilege is switched
// on; for anybody else this changes nothing.
void EnableRestorePrivilegeOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return;
    const UniqueHandle owned(token);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (::LookupPrivilegeValueA(nullptr, "SeRestorePrivilege", &privileges.Privileges[0].Luid)) {
      ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
  });
}

// The owner decides who may change the file's access list, so a file whose owner
// cannot be kept is left alone. The group means little on Windows and is kept
// where we may.
FileFailure KeepOwnerAndGroup(const SecurityDescriptor& old, const SecurityDescriptor& fresh,
                              HANDLE folder, const std::wstring& temporaryName) {
  const bool ownerDiffers = !SameSid(old.owner(), fresh.owner());
  if (!ownerDiffers && SameSid(old.group(), fresh.group())) return {};
  if (ownerDiffers) EnableRestorePrivilegeOnce();
  // Changing them takes a right the writing handle was not opened with: asking
  // for it at creation could have failed the create where nothing changes.
  // Backup intent is what lets the restore privilege grant it.
  UniqueHandle owning;
  const RelativeOpen how{WRITE_OWNER, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         FILE_OPEN, FILE_NON_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT};
  DWORD error = OpenRelative(folder, temporaryName, how, owning);
  if (error == 0) {
    error = ::SetSecurityInfo(owning.get(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, old.owner(),
                              old.group(), nullptr, nullptr);
  }
  if (error != 0 && ownerDiffers) return {FileProblem::kOwnerNotKept, static_cast<int>(error)};
  return {};
}

FileFailure KeepAccessList(const SecurityDescriptor& old, const SecurityDescriptor& fresh,
                           HANDLE replacement) {
  if (!old.DaclProtected() && old.DaclAllInherited()) return {};
  // Setting an unprotected list reads the folder's to merge in what is inherited:
  // not worth it when the new file has the very list already.
  if (old.DaclProtected() == fresh.DaclProtected() && SameDacl(old.dacl(), fresh.dacl())) {
    return {};
  }
  // Unprotected, the new file keeps what it inherits and takes the old file's
  // own entries; protected, it takes the old list exactly.
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION | (old.DaclProtected() ? PROTECTED_DACL_SECURITY_INFORMATION
                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
  const DWORD error =
      ::SetSecurityInfo(replacement, SE_FILE_OBJECT, what, nullptr, nullptr, old.dacl(), nullptr);
  if (error != ERROR_SUCCESS) return {FileProblem::kAttributesNotKept, static_cast<int>(error)};
  return {};
}

}  // namespace

FileFailure KeepMetadata(const HeldFile& old, HANDLE folder, const std::wstring& temporaryName,
                         HANDLE replacement) {
  FILE_BASIC_INFO basic{};  // zero times are left as they are
  basic.CreationTime = old.before.creationTime;
  basic.FileAttributes = (old.before.attributes & kAttributesKept) | FILE_ATTRIBUTE_ARCHIVE;
  if (!::SetFileInformationByHandle(replacement, FileBasicInfo, &basic, sizeof basic)) {
    return {FileProblem::kAttributesNotKept, static_cast<int>(::GetLastError())};
  }
  SecurityDescriptor security;
  if (const DWORD error = security.Read(old.handle.get())) {
    return {FileProblem::kAttributesNotKept, static_cast<int>(error)};
  }
  SecurityDescriptor fresh;
  if (const DWORD error = fresh.Read(replacement)) {
    return {FileProblem::kOwnerNotKept, static_cast<int>(error)};
  }
  if (FileFailure failure = KeepOwnerAndGroup(security, fresh, folder, temporaryName)) {
    return failure;
  }
  return KeepAccessList(security, fresh, replacement);
}

}  // namespace quellor
