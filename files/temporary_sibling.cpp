#include "files/temporary_sibling.h"

#include <atomic>
#include <cstddef>
#include <string_view>

namespace quellor {
namespace {

constexpr std::size_t kMaxName = 255;
constexpr std::string_view kTag = "quellor-";
constexpr std::string_view kEnd = ".tmp";

std::atomic<unsigned long> nextTemporaryNumber{0};

std::string Tag(unsigned long processId) {
  return std::string(kTag) + std::to_string(processId) + "-" +
         std::to_string(nextTemporaryNumber.fetch_add(1)) + std::string(kEnd);
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string TemporarySiblingName(const std::string& name, unsigned long processId) {
  const std::string tag = Tag(processId);
  std::string longName = "." + name + "." + tag;
  return longName.size() <= kMaxName ? longName : "." + tag;
}

bool IsTemporarySiblingName(const std::string& name) {
  std::string_view rest = name;
  if (rest.size() < 1 + kTag.size() + 3 + kEnd.size() || rest.front() != '.' ||
      rest.substr(rest.size() - kEnd.size()) != kEnd) {
    return false;
  }
  rest.remove_suffix(kEnd.size());
  const std::size_t tag = rest.rfind(kTag);
  if (tag == std::string_view::npos || (tag != 1 && rest[tag - 1] != '.')) return false;
  const std::string_view numbers = rest.substr(tag + kTag.size());
  const std::size_t dash = numbers.find('-');
  return dash != std::string_view::npos && IsDigits(numbers.substr(0, dash)) &&
         IsDigits(numbers.substr(dash + 1));
}

}  // namespace quellor
