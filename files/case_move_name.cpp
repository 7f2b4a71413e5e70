#include "files/case_move_name.h"

#include <string_view>

#include "files/own_name_mark.h"

namespace quellor {
namespace {

constexpr std::size_t kMaxName = 255;
constexpr std::string_view kEnd = ".renaming";

}  // namespace

std::optional<std::string> CaseMoveName(const std::string& to, unsigned long processId) {
  std::string name = "." + to + "." + OwnNameMark(processId) + std::string(kEnd);
  if (to.empty() || name.size() > kMaxName) return std::nullopt;
  return name;
}

std::optional<CaseMove> ParseCaseMoveName(const std::string& name) {
  std::string_view rest = name;
  if (rest.size() < 2 + kOwnMarkTag.size() + kEnd.size() || rest.front() != '.' ||
      rest.substr(rest.size() - kEnd.size()) != kEnd) {
    return std::nullopt;
  }
  rest.remove_suffix(kEnd.size());
  // ".<to>.quellor-": the dot before the tag ends the name it goes to.
  const std::size_t tag = rest.rfind(kOwnMarkTag);
  if (tag == std::string_view::npos || tag < 3 || rest[tag - 1] != '.') return std::nullopt;
  const std::optional<unsigned long> processId =
      ProcessIdInMark(rest.substr(tag + kOwnMarkTag.size()));
  if (!processId) return std::nullopt;
  return CaseMove{std::string(rest.substr(1, tag - 2)), *processId};
}

}  // namespace quellor
