#include <string_view>

#include "files/stale_temporary.h"
#include "files/temporary_sibling.h"

namespace quellor {

unsigned long ProcessIdOfTemporary(const std::string& name) {
  if (!IsTemporarySiblingName(name)) return 0;
  // "...quellor-<pid>-<n>.tmp": the form says the digits and the dash are there.
  constexpr std::string_view kTag = "quellor-";
  constexpr unsigned long kLargestId = 0x7FFFFFFF;  // what a pid_t and a DWORD both hold
  unsigned long id = 0;
  for (std::size_t i = name.rfind(kTag) + kTag.size(); name[i] != '-'; ++i) {
    id = id * 10 + static_cast<unsigned long>(name[i] - '0');
    if (id > kLargestId) return 0;
  }
  return id;
}

}  // namespace quellor
