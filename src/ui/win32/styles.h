#pragma once
// How the settings of a form description become window styles: one function per kind of record.
//
//   window_styles(calculator window's properties, true)
//       // {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0}
//   edit_style(calculator edit box)      // WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL
//   edit_ex_style(calculator edit box)   // WS_EX_CLIENTEDGE
//   label_format(calculator label)       // DT_NOCLIP | DT_SINGLELINE | DT_VCENTER
//
// Tab stops and disabled controls (WS_TABSTOP, WS_DISABLED) are common to all kinds and added
// where the control is made (control.cpp).
#include <windows.h>

#include "ui/form_types.h"

namespace ui::win32 {

struct Styles {
  DWORD style;
  DWORD ex_style;
};

// The top-level window's frame from its border style; `has_title` whether its title is not
// empty. A window with a frame gets a title bar when it has a title or a control box.
[[nodiscard]] Styles window_styles(const WindowProperties& p, bool has_title) noexcept;

// The ShowWindow command of the window's start position.
[[nodiscard]] int show_command(StartPosition position) noexcept;

[[nodiscard]] DWORD edit_style(const EditBoxProperties& p) noexcept;
[[nodiscard]] DWORD edit_ex_style(const EditBoxProperties& p) noexcept;
[[nodiscard]] DWORD button_style(const ButtonProperties& p) noexcept;

// The DrawText format of a label's caption.
[[nodiscard]] UINT label_format(const TransLabelProperties& p) noexcept;

}  // namespace ui::win32
