#include "ui/control.h"

#include <string>

#include "platform/win32_handles.h"
#include "ui/window.h"

namespace quellor::ui {

void Control::CreateChild(Parent parent, int id, const char* windowClass, std::string_view text,
                          DWORD style, DWORD exStyle, Placement where) {
  const std::string caption(text);
  hwnd_ = CreateWindowExA(exStyle, windowClass, caption.c_str(), style | WS_CHILD | WS_VISIBLE,
                          where.left, where.top, where.width, where.height, parent.hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleA(nullptr), nullptr);
  if (hwnd_ == nullptr) return;
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultControlFont()), FALSE);
  parent.form.RegisterControl(hwnd_, this);
}

std::string Control::Text() const {
  const int length = GetWindowTextLengthA(hwnd_);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(hwnd_, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

void Control::SetText(std::string_view text) {
  const std::string copy(text);
  SetWindowTextA(hwnd_, copy.c_str());
}

HBRUSH Control::OnColor(HDC dc) const {
  if (!windowColour_) return nullptr;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

HFONT DefaultControlFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

SIZE MeasureText(std::string_view text, HFONT font) {
  SIZE size{0, 0};
  const ScreenDc dc(GetDC(nullptr));
  if (!dc) return size;
  const SelectedFont selected(dc.get(), font);
  GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace quellor::ui
