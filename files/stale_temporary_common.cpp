#include <string_view>

#include "files/own_name_mark.h"
#include "files/stale_temporary.h"
#include "files/temporary_sibling.h"

namespace quellor {

unsigned long ProcessIdOfTemporary(const std::string& name) {
  if (!IsTemporarySiblingName(name)) return 0;
  constexpr std::string_view kEnd = ".tmp";  // "...quellor-<pid>-<n>.tmp"
  const std::string_view mark = std::string_view(name).substr(0, name.size() - kEnd.size());
  return ProcessIdInMark(mark.substr(mark.rfind(kOwnMarkTag) + kOwnMarkTag.size())).value_or(0);
}

}  // namespace quellor
