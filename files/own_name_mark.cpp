#include "files/own_name_mark.h"

#include <atomic>

namespace quellor {
namespace {

std::atomic<unsigned long> nextMarkNumber{0};

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string OwnNameMark(unsigned long processId) {
  return std::string(kOwnMarkTag) + std::to_string(processId) + "-" +
         std::to_string(nextMarkNumber.fetch_add(1));
}

bool IsMarkNumbers(std::string_view numbers) {
  const std::size_t dash = numbers.find('-');
  return dash != std::string_view::npos && IsDigits(numbers.substr(0, dash)) &&
         IsDigits(numbers.substr(dash + 1));
}

std::optional<unsigned long> ProcessIdInMark(std::string_view numbers) {
  if (!IsMarkNumbers(numbers)) return std::nullopt;
  constexpr unsigned long kLargestId = 0x7FFFFFFF;
  unsigned long id = 0;
  for (std::size_t i = 0; numbers[i] != '-'; ++i) {
    const auto digit = static_cast<unsigned long>(numbers[i] - '0');
    // Checked before it grows: an unsigned long of 32 bits would wrap around.
    if (id > (kLargestId - digit) / 10) return std::nullopt;
    id = id * 10 + digit;
  }
  return id;
}

}  // namespace quellor
