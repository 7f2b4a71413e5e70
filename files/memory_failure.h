#pragma once
// Shared by the update backends: running out of memory, or past what a string
// can hold, is the file's own failure, never the end of the run.

#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "files/file_failure.h"

namespace quellor {

template <typename Work>
FileFailure WithinMemory(Work work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    return {FileProblem::kOutOfMemory, 0};
  } catch (const std::length_error&) {
    return {FileProblem::kTooLarge, 0};
  }
  return {};
}

// Makes text size bytes long, to read a whole file into.
inline FileFailure SizeForReading(std::string& text, unsigned long long size) {
  if (size > text.max_size() || size > std::numeric_limits<std::size_t>::max()) {
    return {FileProblem::kTooLarge, 0};
  }
  return WithinMemory([&] { text.resize(static_cast<std::size_t>(size)); });
}

}  // namespace quellor
