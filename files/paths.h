#pragma once
// Paths as texts: how the user and the system spell them, with no file access.
// Each function follows the rules of the system it runs on unless told which, so
// that one table of cases checks Windows' spellings and POSIX's on either.

#include <string>
#include <string_view>

namespace quellor {

enum class PathRules { kPosix, kWindows };

#ifdef _WIN32
inline constexpr PathRules kNativePathRules = PathRules::kWindows;
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr PathRules kNativePathRules = PathRules::kPosix;
inline constexpr char kPathSeparator = '/';
#endif

// '/' on both systems; '\' too on Windows.
bool IsPathSeparator(char c, PathRules rules = kNativePathRules);

// The folder part of path, keeping the separator it ends in: "site/page.htm" is
// "site/", "page.htm" is "". On Windows a drive's colon ends it too: "C:page.htm"
// is "C:", the current folder of drive C.
std::string FolderOfPath(std::string_view path, PathRules rules = kNativePathRules);

// What follows FolderOfPath: the file's name, "" when path ends in a separator.
std::string NameOfPath(std::string_view path, PathRules rules = kNativePathRules);

// Whether path ends in a name: not empty, nor ending in a separator.
bool NamesAFile(std::string_view path, PathRules rules = kNativePathRules);

// path without the separators it ends in ("site//" is "site"), but never empty
// when it was not: a lone "/" stays, and "C:\" becomes "C:".
std::string WithoutTrailingSeparators(std::string path, PathRules rules = kNativePathRules);

// path as a folder that a name can be appended to: one native separator added
// unless path is empty (the current folder) or ends in a separator already, or on
// Windows in a drive's colon ("C:" + name is a file in drive C's current folder).
std::string WithTrailingSeparator(std::string path, PathRules rules = kNativePathRules);

// The name a diff gives path, relative to where patch -p1 runs: a Windows drive,
// leading separators and "./" go, and Windows' separators become the '/' that
// patch expects.
std::string DiffPath(std::string path, PathRules rules = kNativePathRules);

}  // namespace quellor
