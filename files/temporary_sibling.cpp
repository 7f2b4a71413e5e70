#include "files/temporary_sibling.h"

#include <cstddef>
#include <string_view>

#include "files/own_name_mark.h"

namespace quellor {
namespace {

constexpr std::size_t kMaxName = 255;
constexpr std::string_view kEnd = ".tmp";

}  // namespace

std::string TemporarySiblingName(const std::string& name, unsigned long processId) {
  const std::string tag = OwnNameMark(processId) + std::string(kEnd);
  std::string longName = "." + name + "." + tag;
  return longName.size() <= kMaxName ? longName : "." + tag;
}

bool IsTemporarySiblingName(const std::string& name) {
  std::string_view rest = name;
  if (rest.size() < 1 + kOwnMarkTag.size() + 3 + kEnd.size() || rest.front() != '.' ||
      rest.substr(rest.size() - kEnd.size()) != kEnd) {
    return false;
  }
  rest.remove_suffix(kEnd.size());
  const std::size_t tag = rest.rfind(kOwnMarkTag);
  if (tag == std::string_view::npos || (tag != 1 && rest[tag - 1] != '.')) return false;
  return IsMarkNumbers(rest.substr(tag + kOwnMarkTag.size()));
}

}  // namespace quellor
