#pragma once
// Folders that hold no part of a site but copies of it or notes on it:
// FrontPage keeps a copy of every page in _vti_cnf (and more in the other _vti_
// folders and in _private), Dreamweaver its notes in _notes, its derived files
// in _derived, and version control its own copies. A search of a site does not
// enter them: their links would be counted twice, and rewriting them behind the
// tools' backs corrupts what the tools keep.

#include <string>

namespace quellor {

// name (ignoring ASCII case) is such a folder's: _vti_*, _notes, _derived,
// _private, .git, .svn or .hg.
bool IsToolFolder(const std::string& name);

// A mask names such a folder when it matches it and starts with the folder's
// name or with what every folder of its kind starts with (".git*", "_vti_cnf*",
// "_vti_*"); "*" or "_*" match it too but name nothing in particular.
bool MaskNamesToolFolder(const std::string& mask, const std::string& name);

}  // namespace quellor
