#pragma once
// Polling for a condition in another process: the program under test answers in
// its own time, so every observation waits for its condition with a deadline.

#include <windows.h>

#include <functional>

namespace quellor::gui {

// A generous deadline: Wine on a loaded machine can be slow, and a passing test
// never waits for it.
inline constexpr DWORD kPatience = 20000;

// Checks condition every few milliseconds until it holds (true) or timeout_ms
// have passed (false). The condition is always checked once more at the end.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms = kPatience);

// For what must not happen: checks condition every few milliseconds for
// duration_ms, and is false as soon as it fails.
bool StaysTrue(const std::function<bool()>& condition, DWORD duration_ms);

// Returns once the window's thread is back in its message loop and has answered
// a message sent to it (or after the deadline, when it is frozen). Messages
// posted to it may still be waiting: a sent message goes before them.
void Settle(HWND window);

// Returns once the thread of this edit box has handled every message posted to
// its windows before the call (false after the deadline). A thread takes its
// posted messages in order, so a change of the edit's text limit posted behind
// them shows when they are done; the limit is put back at once, and nobody sees
// it change.
bool SettlePosted(HWND edit);

}  // namespace quellor::gui
