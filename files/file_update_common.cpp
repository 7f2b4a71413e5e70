#include "files/file_update.h"

namespace quellor {

UpdateOutcome UpdateFileAtPath(const std::string& path, const TextTransform& transform,
                               UpdateMode mode) {
  const LocatedFile located = LocateFile(path);
  if (!located.folder) return {UpdateStatus::kFailed, located.failure};
  return UpdateFile(*located.folder, located.name, transform, mode);
}

}  // namespace quellor
