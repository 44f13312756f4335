#include "ui/win32/styles.h"

namespace ui::win32 {

Styles window_styles(const WindowProperties& p, bool has_title) noexcept {
  using B = WindowBorder;
  Styles s{WS_CLIPCHILDREN, 0};
  if (p.border == B::none) {
    s.style |= WS_POPUP;
  } else {
    s.style |= has_title || p.control_box ? DWORD{WS_CAPTION} : DWORD{WS_POPUP | WS_DLGFRAME};
    if (p.border == B::sizing || p.border == B::sizing_tool_window ||
        p.border == B::sizing_client_edge) {
      s.style |= WS_THICKFRAME;
    }
    if (p.border == B::sizing_tool_window || p.border == B::fixed_tool_window) {
      s.ex_style |= WS_EX_TOOLWINDOW;
    }
    if (p.border == B::sizing_client_edge || p.border == B::fixed_client_edge) {
      s.ex_style |= WS_EX_CLIENTEDGE;
    }
  }
  if (p.control_box) s.style |= WS_SYSMENU;
  if (p.minimize_button) s.style |= WS_MINIMIZEBOX;
  if (p.maximize_button) s.style |= WS_MAXIMIZEBOX;
  if (p.always_on_top) s.ex_style |= WS_EX_TOPMOST;
  return s;
}

int show_command(StartPosition position) noexcept {
  switch (position) {
    case StartPosition::minimized: return SW_SHOWMINIMIZED;
    case StartPosition::maximized: return SW_SHOWMAXIMIZED;
    case StartPosition::stored:
    case StartPosition::centred: return SW_SHOWNORMAL;
  }
  return SW_SHOWNORMAL;
}

DWORD edit_style(const EditBoxProperties& p) noexcept {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  style |= p.multi_line ? DWORD{ES_MULTILINE | ES_AUTOVSCROLL} : DWORD{ES_AUTOHSCROLL};
  if (!p.hide_selection) style |= ES_NOHIDESEL;
  if (p.alignment == Alignment::centre) style |= ES_CENTER;
  if (p.alignment == Alignment::right) style |= ES_RIGHT;
  if (p.input_mode == InputMode::read_only) style |= ES_READONLY;
  if (p.input_mode == InputMode::password) style |= ES_PASSWORD;
  if (p.case_conversion == CaseConversion::lower) style |= ES_LOWERCASE;
  if (p.case_conversion == CaseConversion::upper) style |= ES_UPPERCASE;
  if (p.border == EditBorder::border) style |= WS_BORDER;
  return style;
}

DWORD edit_ex_style(const EditBoxProperties& p) noexcept {
  switch (p.border) {
    case EditBorder::client_edge: return WS_EX_CLIENTEDGE;
    case EditBorder::modal_frame: return WS_EX_DLGMODALFRAME;
    case EditBorder::static_edge: return WS_EX_STATICEDGE;
    case EditBorder::client_edge_and_modal_frame: return WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    case EditBorder::none:
    case EditBorder::border: return 0;
  }
  return 0;
}

DWORD button_style(const ButtonProperties& p) noexcept {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | BS_MULTILINE;
  style |=
      p.button_kind == ButtonKind::default_push ? DWORD{BS_DEFPUSHBUTTON} : DWORD{BS_PUSHBUTTON};
  switch (p.horizontal_alignment) {
    case Alignment::left: style |= BS_LEFT; break;
    case Alignment::centre: style |= BS_CENTER; break;
    case Alignment::right: style |= BS_RIGHT; break;
  }
  switch (p.vertical_alignment) {
    case VerticalAlignment::top: style |= BS_TOP; break;
    case VerticalAlignment::centre: style |= BS_VCENTER; break;
    case VerticalAlignment::bottom: style |= BS_BOTTOM; break;
  }
  return style;
}

UINT label_format(const TransLabelProperties& p) noexcept {
  UINT format = DT_NOCLIP;
  if (p.word_wrap) {
    format |= DT_WORDBREAK | DT_VCENTER;
  } else {
    format |= DT_SINGLELINE;
    if (p.vertical_alignment == VerticalAlignment::centre) format |= DT_VCENTER;
    if (p.vertical_alignment == VerticalAlignment::bottom) format |= DT_BOTTOM;
  }
  if (p.horizontal_alignment == Alignment::centre) format |= DT_CENTER;
  if (p.horizontal_alignment == Alignment::right) format |= DT_RIGHT;
  return format;
}

}  // namespace ui::win32
