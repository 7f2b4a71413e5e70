#pragma once
// JSON strings from raw bytes. Pages are often not UTF-8 (Windows-1251 sites), so
// a byte that is not part of valid UTF-8 is written as the escape \udcXX, XX the
// byte: the lone low surrogate that Python's "surrogateescape" uses, which no
// real character produces, so the bytes can always be recovered exactly.

#include <string>
#include <string_view>

namespace quellor {

// Appends bytes as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace quellor
