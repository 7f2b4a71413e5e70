#pragma once
// Case-insensitive (ASCII) wildcard match of a whole name, as the POSIX listing
// uses it in place of the system's (see wildcard.cpp for the rules).

#include <string>

namespace quellor {

bool MatchesMask(const std::string& name, const std::string& pattern);

// "*" and "*.*" take every name, dotless ones included.
inline bool MatchesEverything(const std::string& pattern) {
  return pattern == "*" || pattern == "*.*";
}

}  // namespace quellor
