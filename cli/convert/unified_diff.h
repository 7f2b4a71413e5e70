#pragma once
// A unified diff between two versions of one file, as `diff -u` writes it, with
// `a/` and `b/` before the path so that `patch -p1` and `git apply` take it.
// Bytes are copied as they are: a line is whatever ends with '\n'.

#include <string>
#include <string_view>

namespace quellor {

struct DiffColours {
  bool enabled = false;
};

// Empty when the two texts are equal.
std::string UnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                        DiffColours colours);

}  // namespace quellor
