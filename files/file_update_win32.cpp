#include <windows.h>

#include "files/file_update.h"
#include "files/memory_failure.h"
#include "files/native_files_win32.h"
#include "files/replace_win32.h"
#include "files/temporary_sibling.h"
#include "files/transformed_text.h"
#include "files/write_gate.h"

namespace quellor {
namespace {

UpdateOutcome Failed(FileFailure failure) { return {UpdateStatus::kFailed, failure}; }

// The whole file as one text.
FileFailure ReadWhole(const OpenedFile& opened, std::string& text) {
  const auto size = static_cast<unsigned long long>(opened.before.size.QuadPart);
  if (FileFailure failure = SizeForReading(text, size)) return failure;
  if (!ReadExactly(opened.handle.get(), text.data(), text.size())) {
    const DWORD error = ::GetLastError();
    return error == 0 ? FileFailure{FileProblem::kChanged, 0} : FailureFromError(error);
  }
  return {};
}

// Whether the file still holds exactly text, compared in pieces so that no
// second copy of a big text is needed.
bool FileHolds(HANDLE file, std::string_view text) {
  constexpr std::size_t kPiece = 64 * 1024;
  char piece[kPiece];
  for (std::size_t offset = 0; offset < text.size(); offset += kPiece) {
    const std::size_t length = text.size() - offset < kPiece ? text.size() - offset : kPiece;
    if (!ReadExactlyAt(file, offset, piece, length) ||
        text.compare(offset, length, piece, length) != 0) {
      return false;
    }
  }
  return true;
}

// The path of the file a handle stands for, links resolved; empty when the
// system cannot say or the ANSI code page cannot spell it.
std::string FinalPathOf(HANDLE file) {
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  std::string path(MAX_PATH, '\0');
  DWORD length = ::GetFinalPathNameByHandleA(file, path.data(), MAX_PATH, kFlags);
  if (length >= MAX_PATH) {  // too small: length is the size it needs
    path.assign(length, '\0');
    length = ::GetFinalPathNameByHandleA(file, path.data(), length, kFlags);
  }
  if (length == 0 || length >= path.size()) return std::string();
  path.resize(length);
  if (path.find('?', 4) != std::string::npos) return std::string();
  // Back to the ordinary forms, which every ANSI file function accepts.
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\" + path.substr(7);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

}  // namespace

UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                         const TextTransform& transform, UpdateMode mode) {
  const auto folderHandle = HandleOf(folder);
  // A file that will not change is only read: it needs no right to be written.
  OpenedFile opened = OpenInFolder(folder, name, OpenPurpose::kRead);
  if (opened.failure) return Failed(opened.failure);
  std::string text;
  if (FileFailure failure = ReadWhole(opened, text)) return Failed(failure);
  const TransformedText transformed =
      TransformText(transform, text, mode != UpdateMode::kWriteAlways,
                    [&](const std::string& t) { return FileHolds(opened.handle.get(), t); });
  if (transformed.failure) return Failed(transformed.failure);
  if (transformed.unchanged) return {UpdateStatus::kUnchanged, {}};
  if (mode == UpdateMode::kDryRun) return {UpdateStatus::kReplaced, {}};
  if (FileFailure failure = CheckReplaceable(opened)) return Failed(failure);
  const WritePass pass;
  if (!pass.entered()) return Failed({FileProblem::kStopped, 0});
  if (FileFailure failure = ReplaceWithText(folderHandle, name, opened, text))
    return Failed(failure);
  return {UpdateStatus::kReplaced, {}};
}

LocatedFile LocateFile(const std::string& path) {
  if (!NamesAFile(path)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  std::string folderPath = FolderOfPath(path);
  std::string name = path.substr(folderPath.size());
  if (Win32ReadsNameDifferently(name)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  FolderOpening opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  // The user named the file: a link there leads to the one to convert. Wine
  // shows its links as plain files, so the resolved name decides.
  UniqueHandle file;
  const RelativeOpen how{FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, 0};
  if (OpenRelative(HandleOf(*opening.folder), WideName(name), how, file) != 0) {
    return {std::move(opening.folder), std::move(name), {}};  // the update says why
  }
  if (!ReachedThroughLink(*opening.folder, file.get(), WideName(name))) {
    return {std::move(opening.folder), std::move(name), {}};
  }
  // Elsewhere: its folder is opened by the path the system resolved.
  const std::string target = FinalPathOf(file.get());
  if (!NamesAFile(target)) return {nullptr, {}, {FileProblem::kNotFound, 0}};
  folderPath = FolderOfPath(target);
  opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  return {std::move(opening.folder), target.substr(folderPath.size()), {}};
}

std::string SystemErrorText(int systemError) {
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text =
      length != 0 ? std::string(buffer, length) : "error " + std::to_string(systemError);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace quellor
