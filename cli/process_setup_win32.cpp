#include "cli/process_setup.h"

namespace quellor {

// Windows has neither the file-size signal nor a small handle limit.
void PrepareProcess() {}

}  // namespace quellor
