#pragma once
// The file work of one batch file, and its end when the program closes: the only
// place where the batch meets the file layer.

#include <string>

#include "rewrite/link_case.h"

namespace quellor {

// Reads the file, runs the selected passes over it and writes it back in place;
// a file that cannot be read is left alone. Never throws.
void ConvertFileInPlace(const std::string& path, PassSelection passes);

// Lets a write under way finish and refuses every later one, so that the process
// can end between two files without leaving one half written. Call it last.
void StopFileWork();

}  // namespace quellor
