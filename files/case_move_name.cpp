#include "files/case_move_name.h"

#include <atomic>
#include <string_view>

namespace quellor {
namespace {

constexpr std::size_t kMaxName = 255;
constexpr std::string_view kTag = ".quellor-";
constexpr std::string_view kEnd = ".renaming";

std::atomic<unsigned long> nextMoveNumber{0};

bool IsDigits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> CaseMoveName(const std::string& to, unsigned long processId) {
  std::string name = "." + to + std::string(kTag) + std::to_string(processId) + "-" +
                     std::to_string(nextMoveNumber.fetch_add(1)) + std::string(kEnd);
  if (to.empty() || name.size() > kMaxName) return std::nullopt;
  return name;
}

std::optional<CaseMove> ParseCaseMoveName(const std::string& name) {
  std::string_view rest = name;
  if (rest.size() < 1 + kTag.size() + kEnd.size() || rest.front() != '.' ||
      rest.substr(rest.size() - kEnd.size()) != kEnd) {
    return std::nullopt;
  }
  rest.remove_suffix(kEnd.size());
  const std::size_t tag = rest.rfind(kTag);
  if (tag == std::string_view::npos || tag < 2) return std::nullopt;
  const std::string_view numbers = rest.substr(tag + kTag.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !IsDigits(numbers.substr(0, dash)) ||
      !IsDigits(numbers.substr(dash + 1))) {
    return std::nullopt;
  }
  return CaseMove{std::string(rest.substr(1, tag - 1)),
                  std::stoul(std::string(numbers.substr(0, dash)))};
}

}  // namespace quellor
