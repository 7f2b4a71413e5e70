#include "cli/file_update.h"

#include <optional>

namespace quellor {

FileUpdate UpdateFileText(const std::string& path,
                          const std::function<std::string(const std::string&)>& change) {
  FileUpdate update;
  const std::optional<std::string> original = TryReadWholeFile(path);
  if (!original) return update;
  update.read = true;
  const std::string changed = change(*original);
  if (changed == *original) return update;
  update.changed = true;
  update.write = TryWriteWholeFile(path, changed);
  return update;
}

}  // namespace quellor
