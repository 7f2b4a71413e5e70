#pragma once
// The mark every name Quellor makes for itself carries: "quellor-<pid>-<n>", the
// process that made it and a number new in that process. Temporary files
// (temporary_sibling.h) and the middle names of case-only renames
// (case_move_name.h) both carry it, so that a later run can tell whether the
// process that made one is gone.

#include <optional>
#include <string>
#include <string_view>

namespace quellor {

inline constexpr std::string_view kOwnMarkTag = "quellor-";

// "quellor-<processId>-<n>", with a new n on every call.
std::string OwnNameMark(unsigned long processId);

// numbers: what follows the tag in a name, "<pid>-<n>". Whether both are
// decimal digits.
bool IsMarkNumbers(std::string_view numbers);

// The process id those numbers start with; nullopt when they are no mark's, or
// when the id is larger than any process id (a pid_t and a DWORD both hold
// 0x7FFFFFFF), so that no process of ours could have made it.
std::optional<unsigned long> ProcessIdInMark(std::string_view numbers);

}  // namespace quellor
