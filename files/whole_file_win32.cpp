#include <windows.h>

#include "files/file_update.h"
#include "files/native_files_win32.h"
#include "files/read_into_text.h"
#include "files/replace_win32.h"
#include "files/whole_file.h"
#include "files/write_gate.h"
#include "platform/win32_handles.h"

namespace quellor {
namespace {

WriteResult ResultOf(const FileFailure& failure) {
  switch (failure.problem) {
    case FileProblem::kNone:
      return WriteResult::kWritten;
    case FileProblem::kReadOnly:
      return WriteResult::kProtected;
    case FileProblem::kLocked:
      return WriteResult::kLocked;
    default:
      return WriteResult::kFailed;
  }
}

}  // namespace

std::optional<std::string> TryReadWholeFile(const std::string& path) {
  // FILE_SHARE_READ: others may read along, nobody may write during the read, and
  // the open fails if somebody already has the file open for writing.
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) return std::nullopt;
  if (static_cast<unsigned long long>(size.QuadPart) > std::string().max_size()) {
    return std::nullopt;  // more than this process can hold as one text
  }
  return ReadIntoNewText(
      static_cast<std::size_t>(size.QuadPart),
      [&](char* buffer, std::size_t length) { return ReadExactly(file.get(), buffer, length); });
}

WriteResult WriteWholeFileThroughTemporary(const std::string& path, std::string_view text) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) return ResultOf(located.failure);
  const auto folder = HandleOf(*located.folder);
  OpenedFile opened = OpenInFolder(*located.folder, located.name, OpenPurpose::kReplace);
  if (opened.failure.problem == FileProblem::kNotFound) {
    return ResultOf(CreateWithText(folder, located.name, text));
  }
  if (opened.failure) return ResultOf(opened.failure);
  return ResultOf(ReplaceWithText(folder, located.name, opened, text));
}

}  // namespace quellor
