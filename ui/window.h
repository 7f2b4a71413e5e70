#pragma once
// The top-level window: caption, screen position, client size, resizable frame,
// icon and an empty menu bar. Its procedure offers every message to a hook first,
// hands control notifications to the control objects, and runs the tasks that
// other threads post to it.

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace quellor::ui {

class Control;

class Window {
 public:
  // Returns true when it has handled the message completely.
  using MessageHook = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
  using Task = std::function<void()>;

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Creates the window invisible, its top-left corner at left, top on the screen
  // and its outer size chosen so that the client area is clientWidth x clientHeight.
  bool Create(std::string_view caption, int left, int top, int clientWidth, int clientHeight,
              HICON icon, HICON smallIcon);
  HWND hwnd() const { return hwnd_; }

  // Destroying the main window ends the message loop.
  void MakeMainWindow() { isMainWindow_ = true; }
  // A menu bar without items; the outer size stays as it is.
  void AttachEmptyMenuBar();
  void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }
  // The control that gets the focus at the window's first activation.
  void SetFirstFocus(HWND control) { lastFocus_ = control; }
  void ShowNormal();

  void RegisterControl(HWND control, Control* object);

  // From any thread: task runs later on the window's thread, in posting order.
  // The caller never waits, so a worker cannot deadlock with the window. Once the
  // window is gone the task never runs.
  void Post(Task task);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnControlColor(UINT message, WPARAM wParam, LPARAM lParam);
  void OnActivate(WPARAM wParam);
  void RunPostedTasks();

  HWND hwnd_ = nullptr;
  bool isMainWindow_ = false;
  HWND lastFocus_ = nullptr;
  MessageHook hook_;
  std::unordered_map<HWND, Control*> controls_;
  // The tasks travel here, not in the message: a message forged by another
  // process can at most run the queued tasks early, never reach memory.
  std::mutex tasksMutex_;
  std::deque<Task> tasks_;
};

}  // namespace quellor::ui
