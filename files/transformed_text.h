#pragma once
// The passes run over a file's text, and whether they changed it.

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
// never held twice - unless the caller wants the text as read all the same
// (original, for a backup).
template <typename FileHolds>
TransformedText TransformText(const TextTransform& transform, std::string& text, bool compare,
                              FileHolds fileHolds, std::string* original) {
  const std::size_t oldSize = text.size();
  std::string copy;
  std::string* kept = original != nullptr ? original : &copy;
  const bool copied = original != nullptr || (compare && oldSize <= kCopiedForComparison);
  if (copied) {
    if (FileFailure failure = WithinMemory([&] { *kept = text; })) return {failure};
  }
  if (FileFailure failure = WithinMemory([&] { transform(text); })) return {failure};
  if (!compare || text.size() != oldSize) return {};
  return {{}, copied ? text == *kept : fileHolds(text)};
}

}  // namespace quellor
