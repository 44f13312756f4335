#pragma once
// Tiny owners, one per kind of handle the layer makes itself: brushes, icons, bitmaps, memory
// DCs and loaded modules (Owner), window DCs, paint scopes and objects selected into a DC. The
// tests and the e2e driver, which make such handles too, use the same owners. Stock objects (the
// DEFAULT_GUI_FONT, system colour brushes) are borrowed and never go into an owner. Windows
// themselves are owned by their parent (controls) or by the object their procedure hands messages
// to (form_window.h).
//
//   ui::win32::Brush white{CreateSolidBrush(RGB(255, 255, 255))};   // deleted with `white`
//   ui::win32::Icon big{load_icon(32)};                              // null when loading failed
#include <windows.h>

#include <utility>

namespace ui::win32 {

template <class Handle, auto Release>
class Owner {
 public:
  Owner() noexcept = default;
  explicit Owner(Handle handle) noexcept : handle_(handle) {}
  Owner(Owner&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owner& operator=(Owner&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }
  void reset(Handle handle = nullptr) noexcept {
    if (handle_ != nullptr) Release(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

inline void delete_brush(HBRUSH brush) noexcept { DeleteObject(brush); }
inline void delete_bitmap(HBITMAP bitmap) noexcept { DeleteObject(bitmap); }
inline void destroy_icon(HICON icon) noexcept { DestroyIcon(icon); }
inline void delete_dc(HDC dc) noexcept { DeleteDC(dc); }
inline void free_module(HMODULE module) noexcept { FreeLibrary(module); }

using Brush = Owner<HBRUSH, &delete_brush>;
using Bitmap = Owner<HBITMAP, &delete_bitmap>;
using Icon = Owner<HICON, &destroy_icon>;
using MemoryDc = Owner<HDC, &delete_dc>;  // from CreateCompatibleDC
using Module = Owner<HMODULE, &free_module>;

// A window DC from GetDC/GetWindowDC, given back with ReleaseDC (the screen's: window nullptr).
class WindowDc {
 public:
  WindowDc(HWND window, HDC dc) noexcept : window_(window), dc_(dc) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;  // borrowed
  HDC dc_;
};

// BeginPaint/EndPaint as a scope.
class Paint {
 public:
  explicit Paint(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &ps_)) {}
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;
  ~Paint() { EndPaint(window_, &ps_); }
  HDC dc() const noexcept { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// A GDI object selected into a DC for a scope; the previous one is put back.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace ui::win32
