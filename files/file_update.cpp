// The update written once, over the steps of held_file.h and the temporary
// file of temporary_file.h; the promises are in file_update.h.

#include "files/file_update.h"

#include <utility>

#include "files/held_file.h"
#include "files/replace_with_text.h"
#include "files/temporary_file.h"
#include "files/transformed_text.h"
#include "files/write_gate.h"

namespace quellor {
namespace {

UpdateOutcome Outcome(UpdateStatus status, FileFailure failure = {}) {
  UpdateOutcome outcome;
  outcome.status = status;
  outcome.failure = failure;
  return outcome;
}

UpdateOutcome Failed(FileFailure failure) { return Outcome(UpdateStatus::kFailed, failure); }

Flushing FlushingFor(UpdateMode mode) {
  return mode == UpdateMode::kWriteAmongMany ? Flushing::kTogether : Flushing::kAlone;
}

// The bytes that were read, under name beside the file, with the file's
// metadata, before the file is replaced.
FileFailure WriteBackup(HeldFile& held, const std::string& name, const std::string& original,
                        Flushing flushing, TemporaryFile& backup) {
  if (FileFailure failure = backup.Create(name, &held)) return failure;
  if (FileFailure failure = backup.KeepMetadataOf(held)) return failure;
  if (FileFailure failure = backup.Write(original, flushing)) return failure;
  if (FileFailure failure = backup.Flush()) return failure;
  return backup.LinkAs(name);
}

}  // namespace

FileFailure ReplaceWithText(const Folder& folder, HeldFile& held, std::string_view text,
                            Flushing flushing, std::string& keptName) {
  TemporaryFile replacement(folder);
  if (FileFailure failure = replacement.Create(held.name, &held)) return failure;
  if (FileFailure failure = replacement.KeepMetadataOf(held)) return failure;
  if (FileFailure failure = replacement.Write(text, flushing)) return failure;
  if (FileFailure failure = replacement.Flush()) return failure;
  return ReplaceHeldFile(folder, held, replacement, keptName);
}

UpdateOutcome UpdateFile(const Folder& folder, const std::string& name,
                         const TextTransform& transform, const UpdateOptions& options) {
  const bool writes = options.mode != UpdateMode::kDryRun;
  HeldFile held;
  // A file that will not change is only read: it needs no right to be written.
  if (FileFailure failure =
          HoldFile(folder, name, writes ? HoldPurpose::kReplace : HoldPurpose::kRead, held)) {
    return Failed(failure);
  }
  std::string text;
  if (FileFailure failure = ReadHeldText(held, text)) return Failed(failure);
  const bool backs = writes && !options.backupName.empty();
  std::string original;
  const TransformedText transformed = TransformText(
      transform, text, options.mode != UpdateMode::kWriteAlways,
      [&](const std::string& t) { return HeldFileHolds(held, t); }, backs ? &original : nullptr);
  if (transformed.failure) return Failed(transformed.failure);
  if (transformed.unchanged) return Outcome(UpdateStatus::kUnchanged);
  if (!writes) return Outcome(UpdateStatus::kReplaced);
  if (FileFailure failure = CheckReplaceable(folder, held)) return Failed(failure);
  const WritePass pass;
  if (!pass.entered()) return Failed({FileProblem::kStopped, 0});
  const Flushing flushing = FlushingFor(options.mode);
  // Removed again by its destructor unless the file is replaced.
  TemporaryFile backup(folder);
  if (backs) {
    if (FileFailure failure = WriteBackup(held, options.backupName, original, flushing, backup)) {
      UpdateOutcome outcome = Failed(failure);
      outcome.backupFailed = true;
      return outcome;
    }
    original = std::string();
  }
  UpdateOutcome outcome = Outcome(UpdateStatus::kReplaced);
  if (FileFailure failure = ReplaceWithText(folder, held, text, flushing, outcome.keptName)) {
    outcome.status = UpdateStatus::kFailed;
    outcome.failure = failure;
    return outcome;
  }
  backup.Keep();
  return outcome;
}

UpdateOutcome UpdateFileAtPath(const std::string& path, const TextTransform& transform,
                               UpdateMode mode) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) return Failed(located.failure);
  return UpdateFile(*located.folder, located.name, transform, mode);
}

}  // namespace quellor
