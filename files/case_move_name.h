#pragma once
// The name an entry passes through when rename gives it a name that differs
// from its own only in case: some systems (Wine over a disk that tells case
// apart, among them) take a case-only rename for a rename onto itself and do
// nothing, so the entry moves in two steps. The middle name says where it is
// going and who moved it, ".<to>.quellor-<pid>-<n>.renaming", so that a later
// run finds an entry that a killed one left halfway and gives it its name.
//
// It is not a temporary name (temporary_sibling.h): what sits under it is the
// user's own file or folder, which no search may pass over and no cleaning of
// temporary files may ever remove.

#include <optional>
#include <string>

namespace quellor {

// nullopt when the name would be longer than a name may be.
std::optional<std::string> CaseMoveName(const std::string& to, unsigned long processId);

struct CaseMove {
  std::string to;
  unsigned long processId = 0;
};

// What a name of that form says; nullopt for any other name.
std::optional<CaseMove> ParseCaseMoveName(const std::string& name);

}  // namespace quellor
