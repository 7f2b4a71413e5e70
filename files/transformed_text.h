#pragma once
// Shared by the update backends: the passes run over a file's text, and whether
// they changed it.

#include <cstddef>
#include <string>

#include "files/file_update.h"
#include "files/memory_failure.h"

namespace quellor {

// Up to this size a second copy of the text costs less than reading it again.
inline constexpr std::size_t kCopiedForComparison = std::size_t{64} << 10;

struct TransformedText {
  FileFailure failure;
  bool unchanged = false;  // only asked when compare was
};

// Runs transform over text, as read whole from its file. With compare, tells
// whether the text came out the same: a small text is kept as read for that, a
// big one is compared with the file itself (fileHolds(text)), so that it is
// never held twice.
template <typename FileHolds>
TransformedText TransformText(const TextTransform& transform, std::string& text, bool compare,
                              FileHolds fileHolds) {
  const std::size_t oldSize = text.size();
  const bool copied = compare && oldSize <= kCopiedForComparison;
  std::string original;
  if (copied) {
    if (FileFailure failure = WithinMemory([&] { original = text; })) return {failure};
  }
  if (FileFailure failure = WithinMemory([&] { transform(text); })) return {failure};
  if (!compare || text.size() != oldSize) return {};
  return {{}, copied ? text == original : fileHolds(text)};
}

}  // namespace quellor
