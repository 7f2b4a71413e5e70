#pragma once
// Owners for the Windows handles that files/ and ui/ keep (unique_resource.h), and
// the two scope guards the window needs.

// clang-format off
#include <windows.h>
#include <objbase.h>  // these need windows.h first
#include <shlobj.h>
// clang-format on

#include "platform/unique_resource.h"

namespace quellor {

// A kernel object handle (thread, file, event): CloseHandle on release. Some
// calls give INVALID_HANDLE_VALUE where others give null; neither is held.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static bool Close(Handle handle) { return CloseHandle(handle) != FALSE; }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// A menu that no window owns (a context menu): DestroyMenu on release. A menu
// attached to a window with SetMenu is destroyed with the window instead.
struct MenuTraits : NullMeansEmpty<HMENU> {
  static bool Close(Handle menu) { return DestroyMenu(menu) != FALSE; }
};
using UniqueMenu = UniqueResource<MenuTraits>;

// An item identifier list the shell allocated: CoTaskMemFree on release.
struct IdListTraits : NullMeansEmpty<PIDLIST_ABSOLUTE> {
  static bool Close(Handle list) {
    CoTaskMemFree(list);
    return true;
  }
};
using UniqueIdList = UniqueResource<IdListTraits>;

// The screen's device context, for measuring text: ReleaseDC on release.
struct ScreenDcTraits : NullMeansEmpty<HDC> {
  static bool Close(Handle dc) { return ReleaseDC(nullptr, dc) != 0; }
};
using ScreenDc = UniqueResource<ScreenDcTraits>;

// A font selected into a device context for a scope: the previous one is
// selected again on release.
class SelectedFont {
 public:
  SelectedFont(HDC dc, HFONT font) : dc_(dc), previous_(SelectObject(dc, font)) {}
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
  ~SelectedFont() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// COM for the calling thread, as the shell's folder dialog needs it.
class ComApartment {
 public:
  ComApartment() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }

 private:
  bool initialized_;
};

}  // namespace quellor
