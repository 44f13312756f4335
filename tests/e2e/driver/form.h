// The calculator window as a user finds it: the eleven controls from the top of the window's
// child stack to the bottom, with their outer places relative to the client area, sizes and
// starting texts, and the window styles each kind is created with.
//
//     e2e::Form form(app, report);        // finds every control by its place; aborts if missing
//     HWND amount = form.amount();        // 编辑框1 at (88, 16)
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "automation.h"
#include "report.h"

namespace e2e {

enum class Kind { label, edit, button };

struct Expected {
  const wchar_t* name;
  Kind kind;
  int left;
  int top;
  int width;
  int height;
  const wchar_t* text;
};

// Top of the stacking order first.
inline constexpr std::array<Expected, 11> form_controls{{
    {L"透明标签5", Kind::label, 152, 208, 56, 16, L"更多软件"},
    {L"透明标签4", Kind::label, 8, 136, 64, 24, L"预估收益"},
    {L"透明标签3", Kind::label, 8, 96, 56, 24, L"年化利率"},
    {L"透明标签2", Kind::label, 8, 56, 56, 24, L"投资天数"},
    {L"透明标签1", Kind::label, 8, 16, 48, 24, L"投资金额"},
    {L"编辑框5", Kind::edit, 88, 136, 104, 24, L""},
    {L"按钮1", Kind::button, 16, 176, 184, 24, L"计算"},
    {L"编辑框4", Kind::edit, 216, 304, 248, 112, L""},
    {L"编辑框3", Kind::edit, 88, 96, 104, 24, L"8"},
    {L"编辑框2", Kind::edit, 88, 56, 104, 24, L"7"},
    {L"编辑框1", Kind::edit, 88, 16, 104, 24, L"10000"},
}};

// The styles of a shown control of each kind; the system adds WS_VISIBLE when it is shown.
constexpr DWORD expected_style(Kind kind) noexcept {
  switch (kind) {
    case Kind::label: return WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
    case Kind::edit: return WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    case Kind::button:
      return WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE |
             BS_CENTER | BS_VCENTER;
  }
  return 0;
}

constexpr DWORD expected_ex_style(Kind kind) noexcept {
  switch (kind) {
    case Kind::label: return WS_EX_TRANSPARENT;
    case Kind::edit: return WS_EX_CLIENTEDGE;
    case Kind::button: return 0;
  }
  return 0;
}

// The window's own styles as the system reports them once it is shown: the fixed frame with
// title, system menu and minimize box, plus what the system adds to every shown top-level
// window (WS_CLIPSIBLINGS, WS_VISIBLE, and WS_EX_WINDOWEDGE for a window with a caption).
inline constexpr DWORD window_style =
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
inline constexpr DWORD window_ex_style = WS_EX_WINDOWEDGE;

// The controls of a running program, found by place (handles borrowed from the program).
class Form {
 public:
  Form(const App& app, Report& report);

  HWND at(std::size_t index) const noexcept { return handles_[index]; }
  HWND by_name(std::wstring_view name) const noexcept;
  // The name of a control of this form, or a description of any other window.
  std::wstring name_of(HWND window) const;

  HWND amount() const noexcept { return handles_[10]; }   // 编辑框1
  HWND days() const noexcept { return handles_[9]; }      // 编辑框2
  HWND rate() const noexcept { return handles_[8]; }      // 编辑框3
  HWND fraction() const noexcept { return handles_[7]; }  // 编辑框4
  HWND button() const noexcept { return handles_[6]; }    // 按钮1
  HWND result() const noexcept { return handles_[5]; }    // 编辑框5
  HWND label(int n) const noexcept {
    return handles_[static_cast<std::size_t>(5 - n)];
  }  // 透明标签n

 private:
  std::array<HWND, 11> handles_{};
};

}  // namespace e2e
