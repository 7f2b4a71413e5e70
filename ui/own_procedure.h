#pragma once
// Our own window procedure for a control, in front of the one its class gave it,
// with the owning object bound to the control through GWLP_USERDATA.
//
// Used instead of comctl32's SetWindowSubclass on the controls that carry a
// batch's traffic (the log and the panel it reports to): that one looks up a
// window property on every message, which under Wine costs about a quarter of a
// millisecond each, and a batch file sends the log several messages.

#include <windows.h>

namespace quellor::ui {

class OwnProcedure {
 public:
  // Binds owner to control and puts procedure in front of the class's own.
  void Install(HWND control, WNDPROC procedure, void* owner) {
    SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the system hands procedures back as integers
    classProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  }
  // The object bound to control by Install.
  template <class Owner>
  static Owner* OwnerOf(HWND control) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the owner rides in the user data
    return reinterpret_cast<Owner*>(GetWindowLongPtrA(control, GWLP_USERDATA));
  }
  // The class's own handling of a message; at WM_NCDESTROY it also takes our
  // procedure away again, as the last message the control receives.
  LRESULT CallClass(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const {
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProcedure_));
    }
    return CallWindowProcA(classProcedure_, control, message, wParam, lParam);
  }

 private:
  WNDPROC classProcedure_ = nullptr;
};

}  // namespace quellor::ui
