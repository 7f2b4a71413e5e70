#include <windows.h>

#include "files/keep_metadata_win32.h"
#include "files/memory_failure.h"
#include "files/native_files_win32.h"
#include "files/temporary_file.h"
#include "files/temporary_sibling.h"

namespace quellor {
namespace {

constexpr int kNameTries = 100;

}  // namespace

// Windows has no unnamed files: each is named from the start. Removing it goes
// by its handle, which can only ever remove this very file.
FileFailure TemporaryFile::Create(const std::string& target, const HeldFile* model) {
  target_ = target;
  const RelativeOpen how{GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0, FILE_CREATE,
                         FILE_NON_DIRECTORY_FILE};
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::wstring wide;
    if (FileFailure failure = WithinMemory([&] {
          name_ = TemporarySiblingName(target, ::GetCurrentProcessId());
          wide = WideName(name_);
        })) {
      return failure;
    }
    const DWORD error = OpenRelative(HandleOf(folder_), wide, how, handle_);
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
    if (error == ERROR_ACCESS_DENIED) return {FileProblem::kFolderNotWritable, 0};
    if (error != 0) return FailureFromError(error);
    state_ = State::kNamed;
    if (model == nullptr) {
      // The dot name makes Wine show the new file as hidden until it is
      // renamed; a file made anew has no attributes of its own.
      FILE_BASIC_INFO basic{};
      basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
      ::SetFileInformationByHandle(handle_.get(), FileBasicInfo, &basic, sizeof basic);
    }
    return {};
  }
  return FailureFromError(ERROR_FILE_EXISTS);
}

FileFailure TemporaryFile::KeepMetadataOf(HeldFile& model) {
  std::wstring wide;
  if (FileFailure failure = WithinMemory([&] { wide = WideName(name_); })) return failure;
  return KeepMetadata(model, HandleOf(folder_), wide, handle_.get());
}

FileFailure TemporaryFile::Write(std::string_view text, Flushing /*flushing*/) {
  return WriteExactly(handle_.get(), text.data(), text.size());
}

FileFailure TemporaryFile::Flush() {
  return ::FlushFileBuffers(handle_.get()) ? FileFailure{} : FailureFromError(::GetLastError());
}

FileFailure TemporaryFile::LinkAs(const std::string& name) {
  if (Win32ReadsNameDifferently(name)) return {FileProblem::kNotRegularFile, 0};
  std::wstring wide;
  if (FileFailure failure = WithinMemory([&] { wide = WideName(name); })) return failure;
  if (wide.empty()) return {FileProblem::kNotFound, ERROR_NO_UNICODE_TRANSLATION};
  if (const DWORD error =
          RenameRelative(handle_.get(), HandleOf(folder_), wide, RenameRule::kNoReplace)) {
    return FailureFromError(error);
  }
  if (FileFailure failure = WithinMemory([&] { name_ = name; })) return failure;
  state_ = State::kLinked;
  return {};
}

FileFailure TemporaryFile::RenameOver(const std::wstring& target, RenameRule rule) {
  if (const DWORD error = RenameRelative(handle_.get(), HandleOf(folder_), target, rule)) {
    return FailureFromError(error);
  }
  state_ = State::kDone;
  return {};
}

bool TemporaryFile::Discard() {
  const State state = state_;
  state_ = State::kDone;
  if (handle_ && (state == State::kNamed || state == State::kLinked)) {
    FILE_DISPOSITION_INFO remove{TRUE};
    ::SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &remove, sizeof remove);
  }
  handle_.Reset();
  return true;
}

}  // namespace quellor
