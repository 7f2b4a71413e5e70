#pragma once
// Creating a file that must not exist yet, such as a backup beside the original:
// an existing file of that name is never replaced or changed. Like every write of
// Quellor it happens relative to an open folder, never by re-resolving a path.

#include <string>
#include <string_view>

#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

enum class NewFileResult {
  kCreated,  // the file now holds exactly the text, and it is on disk
  kExists,   // a file (or anything else) already has that name: left as it is
  kFailed,   // anything else; nothing is left behind
};

struct NewFileOutcome {
  NewFileResult result = NewFileResult::kFailed;
  FileFailure failure;  // why, when kFailed
};

// Creates name in folder holding text, with the owner and permissions of the file
// modelName in the same folder as far as we may, so that a copy is no more
// readable than its original.
NewFileOutcome CreateNewFile(const Folder& folder, const std::string& name, std::string_view text,
                             const std::string& modelName);

// Removes a file this program created itself; false when it could not.
bool RemoveCreatedFile(const Folder& folder, const std::string& name);

}  // namespace quellor
