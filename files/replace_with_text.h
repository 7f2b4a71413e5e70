#pragma once
// The tail that the update and the whole-file write share: a new file with text
// and the held file's metadata, put in the held file's place.

#include <string>
#include <string_view>

#include "files/file_failure.h"
#include "files/folder.h"
#include "files/held_file.h"
#include "files/temporary_file.h"

namespace quellor {

FileFailure ReplaceWithText(const Folder& folder, HeldFile& held, std::string_view text,
                            Flushing flushing, std::string& keptName);

}  // namespace quellor
