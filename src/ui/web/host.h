#pragma once
// The page's side of the web layer: the functions that the page's script gives the module
// (imports of module "quenvar"), and the record through which a control is described to it.
// Texts cross as pointer and length into the module's memory; the page decodes GBK itself
// (TextDecoder "gbk") and hands edit box contents over as UTF-16 units.
#include <cstdint>

namespace ui::web {

// One control as the page builds it. The page reads it by a layout that the build makes from
// this definition (src/ui/web/page/make-records.mjs): every member a 32-bit integer. Colours are
// 0x00BBGGRR, 0xFFFFFFFF for the system's own.
struct HostControl {
  std::int32_t index;  // place in the form's control records, from 0: the page's name for it
  std::int32_t kind;   // ui::Kind: 1 edit box, 2 button, 3 transparent label
  std::int32_t left, top, width, height;  // in the client area
  std::int32_t stack;                     // stacking level: higher is above; index 0 is the highest
  std::int32_t tab_stop, visible, disabled;
  std::uint32_t text_colour, back_colour;
  std::int32_t horizontal_alignment, vertical_alignment;  // 0 left/top, 1 centre, 2 right/bottom
  std::int32_t read_only, password, max_length;           // edit boxes; max_length 0: no limit
  std::uint32_t name, name_length;                        // the form name, GBK
  std::uint32_t text, text_length;                        // content or caption, GBK
  std::uint32_t accessible_name, accessible_name_length;  // GBK
  std::int32_t role;  // ui::core::AccessibleRole: what a screen reader is told the control is
};

extern "C" {

// The window's client area: its title, size and background colour.
__attribute__((import_module("quenvar"), import_name("window"))) void host_window(
    const char* title, std::uint32_t title_length, std::int32_t client_width,
    std::int32_t client_height, std::uint32_t back_colour);

// Builds one control; called in creation order (the reverse of record order).
__attribute__((import_module("quenvar"), import_name("control"))) void host_control(
    const HostControl* control);

// Shows the window and puts the focus on the control `focus` (-1: none).
__attribute__((import_module("quenvar"), import_name("show"))) void host_show(std::int32_t focus);

// The number of UTF-16 units in a control's text, and the units themselves, written at `units`.
__attribute__((import_module("quenvar"), import_name("text_length"))) std::uint32_t
host_text_length(std::int32_t index);
__attribute__((import_module("quenvar"), import_name("read_text"))) void host_read_text(
    std::int32_t index, char16_t* units);

// Replaces a control's whole text with the GBK bytes given.
__attribute__((import_module("quenvar"), import_name("write_text"))) void host_write_text(
    std::int32_t index, const char* text, std::uint32_t length);

// Opens a web address in a new tab.
__attribute__((import_module("quenvar"), import_name("open_address"))) void host_open_address(
    const char* address, std::uint32_t length);

// Shows the fatal-error report (caption and text, GBK) and ends the page's program.
__attribute__((import_module("quenvar"), import_name("fatal"))) void host_fatal(
    const char* caption, std::uint32_t caption_length, const char* text, std::uint32_t length);

}  // extern "C"

}  // namespace ui::web
