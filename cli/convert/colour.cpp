#include "cli/convert/colour.h"

#include <cstdlib>

#include "cli/standard_streams.h"

namespace quellor {

bool ShouldColour(ColourChoice choice) {
  switch (choice) {
    case ColourChoice::kAlways:
      return true;
    case ColourChoice::kNever:
      return false;
    case ColourChoice::kAuto:
      break;
  }
  const char* noColour = std::getenv("NO_COLOR");
  return (noColour == nullptr || *noColour == '\0') && StandardOutputIsTerminal();
}

}  // namespace quellor
