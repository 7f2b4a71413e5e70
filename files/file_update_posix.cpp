#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "files/file_update.h"
#include "files/memory_failure.h"
#include "files/replace_posix.h"
#include "files/temporary_sibling.h"
#include "files/transformed_text.h"
#include "files/write_gate.h"

namespace quellor {
namespace {

UpdateOutcome Failed(FileFailure failure) { return {UpdateStatus::kFailed, failure}; }

// The whole file as one text.
FileFailure ReadWhole(const OpenedFile& opened, std::string& text) {
  const auto size = static_cast<unsigned long long>(opened.before.st_size);
  if (FileFailure failure = SizeForReading(text, size)) return failure;
  if (!ReadExactly(opened.fd.get(), text.data(), text.size())) {
    // An early end means the file shrank while we read it.
    return errno == 0 ? FileFailure{FileProblem::kChanged, 0} : FailureFromErrno(errno);
  }
  return {};
}

}  // namespace

UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                         const TextTransform& transform, UpdateMode mode) {
  const int folderFd = static_cast<int>(folder.handle());
  // A file that will not change is only read: it needs no right to be written.
  const OpenedFile opened = OpenInFolder(folderFd, name, OpenPurpose::kRead);
  if (opened.failure) return Failed(opened.failure);
  std::string text;
  if (FileFailure failure = ReadWhole(opened, text)) return Failed(failure);
  const TransformedText transformed = TransformText(
      transform, text, mode != UpdateMode::kWriteAlways,
      [&](const std::string& t) { return FileHolds(opened.fd.get(), 0, t.data(), t.size()); });
  if (transformed.failure) return Failed(transformed.failure);
  if (transformed.unchanged) return {UpdateStatus::kUnchanged, {}};
  if (mode == UpdateMode::kDryRun) return {UpdateStatus::kReplaced, {}};
  if (FileFailure failure = CheckReplaceable(folderFd, name, opened)) return Failed(failure);
  const WritePass pass;
  if (!pass.entered()) return Failed({FileProblem::kStopped, 0});
  const Flushing flushing =
      mode == UpdateMode::kWriteAmongMany ? Flushing::kTogether : Flushing::kAlone;
  if (FileFailure failure = ReplaceWithText(folderFd, name, opened, text, flushing)) {
    return Failed(failure);
  }
  return {UpdateStatus::kReplaced, {}};
}

LocatedFile LocateFile(const std::string& path) {
  if (!NamesAFile(path)) return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  std::string resolved = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // The user named the link: the file it leads to is the one to convert.
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
      return {nullptr, {}, FailureFromErrno(errno)};
    }
    resolved = buffer;
  }
  const std::string folderPath = FolderOfPath(resolved);
  FolderOpening opening = OpenFolder(folderPath);
  if (!opening.folder) return {nullptr, {}, opening.failure};
  return {std::move(opening.folder), resolved.substr(folderPath.size()), {}};
}

}  // namespace quellor
