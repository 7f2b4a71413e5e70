#pragma once

#include <windows.h>

namespace quellor {

// Continues a batch: posted to the main window once a conversion thread has
// handed back its file; BatchMessageHook then starts the next thread.
constexpr UINT WM_CONVERT_NEXT = WM_USER + 123;

}  // namespace quellor
