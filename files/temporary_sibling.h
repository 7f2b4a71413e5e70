#pragma once
// Names for the temporary file a write goes through. It sits beside the target
// (so the final rename stays on one volume), starts with a dot and ends in .tmp so
// that a file left behind by a killed process is recognisable, and carries the
// process id and a per-process counter so that no two writers can clash. The
// search never lists such names, so no run ever converts another's half-written file.

#include <string>

namespace quellor {

// A fresh temporary name for a file called name: ".<name>.quellor-<pid>-<n>.tmp",
// or the shorter ".quellor-<pid>-<n>.tmp" when the long one would exceed the
// system's limit for a name. Each call gives a new n.
std::string TemporarySiblingName(const std::string& name, unsigned long processId);

// Whether name has the form of the names above, whoever made it.
bool IsTemporarySiblingName(const std::string& name);

}  // namespace quellor
