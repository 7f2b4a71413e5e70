#include "files/whole_file.h"

#include <exception>

#include "files/file_update.h"
#include "files/held_file.h"
#include "files/replace_with_text.h"
#include "files/temporary_file.h"
#include "files/write_gate.h"

namespace quellor {
namespace {

// Never replacing a file that appeared meanwhile (kExists).
FileFailure CreateWithText(const Folder& folder, const std::string& name, std::string_view text) {
  TemporaryFile created(folder);
  if (FileFailure failure = created.Create(name, nullptr)) return failure;
  if (FileFailure failure = created.Write(text, Flushing::kAlone)) return failure;
  if (FileFailure failure = created.Flush()) return failure;
  if (FileFailure failure = created.LinkAs(name)) return failure;
  created.Keep();
  return {};
}

FileFailure WriteThroughTemporary(const std::string& path, std::string_view text) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) return located.failure;
  const Folder& folder = *located.folder;
  HeldFile held;
  const FileFailure holding = HoldFile(folder, located.name, HoldPurpose::kReplace, held);
  if (holding.problem == FileProblem::kNotFound) return CreateWithText(folder, located.name, text);
  if (holding) return holding;
  if (FileFailure failure = CheckReplaceable(folder, held)) return failure;
  std::string keptName;
  return ReplaceWithText(folder, held, text, Flushing::kAlone, keptName);
}

}  // namespace

FileText ReadWholeFile(const std::string& path) {
  FileText read;
  try {
    HeldFile held;
    read.failure = HoldFileAtPath(path, held);
    if (!read.failure) read.failure = ReadHeldText(held, read.text);
  } catch (const std::exception&) {
    read.failure = {FileProblem::kOutOfMemory, 0};  // for the path itself
  }
  if (read.failure) read.text = std::string();
  return read;
}

FileFailure TryWriteWholeFile(const std::string& path, std::string_view text) {
  const WritePass pass;
  if (!pass.entered()) return {FileProblem::kStopped, 0};
  try {
    return WriteThroughTemporary(path, text);
  } catch (const std::exception&) {
    return {FileProblem::kOutOfMemory, 0};  // for a path: nothing was replaced
  }
}

void WriteWholeFile(const std::string& path, std::string_view text) {
  (void)TryWriteWholeFile(path, text);
}

}  // namespace quellor
