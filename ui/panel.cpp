#include "ui/panel.h"

#include "ui/window.h"

namespace quellor::ui {

void Panel::Create(Window& form, int id, std::string_view caption, Placement where) {
  CreateChild({form, form.hwnd()}, id, "STATIC", caption, SS_CENTER | WS_DLGFRAME, 0, where);
  form_ = form.hwnd();
  if (hwnd_ != nullptr) procedure_.Install(hwnd_, &Panel::Forward, this);
}

void Panel::SetEnabled(bool enabled) {
  EnableWindow(hwnd_, enabled ? TRUE : FALSE);
  // The STATIC repaints itself for its new state right over its children, which
  // are not told to paint again: redraw them too, or they vanish from sight.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK Panel::Forward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* panel = OwnProcedure::OwnerOf<Panel>(hwnd);
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      return SendMessageA(panel->form_, message, wParam, lParam);
    default:
      break;
  }
  return panel->procedure_.CallClass(hwnd, message, wParam, lParam);
}

}  // namespace quellor::ui
