#pragma once
// Creating a file that must not exist yet, such as a backup beside the original:
// an existing file of that name is never replaced or changed.

#include <string>
#include <string_view>

namespace quellor {

enum class NewFileResult {
  kCreated,  // the file now holds exactly the text, and it is on disk
  kExists,   // a file (or anything else) already has that name: left as it is
  kFailed,   // anything else; nothing is left behind
};

// Creates path holding text, with the owner and permissions of the file at
// modelPath as far as we may, so that a copy is no more readable than its original.
NewFileResult CreateNewFile(const std::string& path, std::string_view text,
                            const std::string& modelPath);

// Removes a file this program created itself; false when it could not.
bool RemoveCreatedFile(const std::string& path);

}  // namespace quellor
