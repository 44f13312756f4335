#pragma once
// The hook-up between a window and the C++ object that handles its messages, written once for
// the whole layer, as in the classic samples' BaseWindow:
//
//   OwnClass<Derived>: for windows of a class of the layer's own. The object's address is the
//     creation parameter of CreateWindowExW; at WM_NCCREATE it is stored with the window
//     (GWLP_USERDATA) and the object learns its window (Derived::attach). Every later message
//     goes to Derived::handle_message, which passes on what it does not handle with
//     DefWindowProcW; WM_NCDESTROY comes last to Derived::on_nc_destroy, after which the window
//     no longer knows the object (the object may delete itself there).
//   Subclassed<Derived>: for a window of a system class (EDIT) that the layer takes over after
//     creating it. Derived::handle_message passes on what it does not handle with
//     call_original; at WM_NCDESTROY the system's procedure is put back and takes that message.
//
//   class Label : public Control, public OwnClass<Label> { ... LRESULT handle_message(...); };
//   register_window_class(L"QuenvarTransLabel", &OwnClass<Label>::procedure);
//   CreateWindowExW(..., L"QuenvarTransLabel", ..., instance(), static_cast<Label*>(this));
#include <windows.h>

#include <utility>

namespace ui::win32 {

// The program's module: borrowed, never freed.
inline HINSTANCE instance() noexcept { return GetModuleHandleW(nullptr); }

// Registers a window class of the layer's own (double clicks, redrawn when sized, the arrow
// cursor, no background brush: each window paints its own), unless a class of that name exists
// already. False when it can be neither found nor registered.
bool register_window_class(const wchar_t* name, WNDPROC procedure) noexcept;

template <class Derived>
class OwnClass {
 public:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
      auto* created =
          static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      created->attach(hwnd);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->on_nc_destroy();
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return self->handle_message(message, wparam, lparam);
  }
};

template <class Derived>
class Subclassed {
 protected:
  // From now on the window's messages go to Derived::handle_message.
  void subclass(HWND hwnd) noexcept {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Derived*>(this)));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)));
  }
  // The system's own procedure, for a message that Derived leaves to it.
  LRESULT call_original(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return CallWindowProcW(original_, hwnd, message, wparam, lparam);
  }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
    auto* self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->original_ == nullptr) {
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
      const WNDPROC original = std::exchange(self->original_, nullptr);
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      return CallWindowProcW(original, hwnd, message, wparam, lparam);
    }
    return self->handle_message(message, wparam, lparam);
  }

  WNDPROC original_ = nullptr;
};

}  // namespace ui::win32
