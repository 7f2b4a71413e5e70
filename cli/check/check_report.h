#pragma once
// How `quellor-cli check` writes a finding: one line of text, or one JSON object.

#include <string>
#include <string_view>

#include "links/link_check.h"

namespace quellor {

// FILE:LINE:COLUMN: KIND: LINK[ -> FIXED], one line whatever the bytes: a FILE,
// LINK or FIXED holding a line feed, carriage return or tab, or starting with a
// double quote, is written in double quotes with \n, \r, \t, \" and \\ for those
// bytes (as git quotes such paths); every other one is written as it is.
void AppendFindingText(std::string& out, const std::string& path, std::string_view text,
                       const Finding& finding);

// {"file":...,"line":...,"column":...,"kind":...,"in":FORM,"link":...,"fix":...|null}
void AppendFindingJson(std::string& out, const std::string& path, std::string_view text,
                       const Finding& finding);

// value as AppendFindingText writes it.
std::string ShownValue(std::string_view value);

}  // namespace quellor
