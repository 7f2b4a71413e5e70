#include "tests/gui/driver/wait.h"

namespace quellor::gui {
namespace {

// A DWORD: "no limit" reads 0xFFFFFFFF, which as a signed LRESULT would be -1.
DWORD TextLimit(HWND edit) { return static_cast<DWORD>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0)); }

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (GetTickCount64() < deadline) {
    if (condition()) return true;
    Sleep(5);
  }
  return condition();
}

bool StaysTrue(const std::function<bool()>& condition, DWORD duration_ms) {
  return !WaitUntil([&] { return !condition(); }, duration_ms);
}

void Settle(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &ignored);
}

bool SettlePosted(HWND edit) {
  const DWORD limit = TextLimit(edit);
  const DWORD marker = limit > 1 ? limit - 1 : limit + 1;
  if (!PostMessageA(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(marker), 0)) return false;
  const bool handled = WaitUntil([&] { return TextLimit(edit) == marker; });
  SendMessageA(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
  return handled;
}

}  // namespace quellor::gui
