#pragma once
// The records of a form description: one window and its controls, as constant data that the
// user-interface layer walks to build them. Platform-free; the layer maps each setting to the
// window system. Nothing here knows a particular form.
#include <cstdint>
#include <optional>
#include <span>

namespace ui {

// Colours as 0x00BBGGRR, the window system's order; `default_colour` means the system's own.
using Colour = std::uint32_t;
inline constexpr Colour default_colour = 0xFFFFFFFFu;
constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour{r} | (Colour{g} << 8) | (Colour{b} << 16);
}

enum class Kind : std::uint8_t { window, edit_box, button, trans_label };

// Handlers. A mouse handler returns false to stop the message from reaching the control; true or
// no value (std::nullopt) lets it through. x and y are in the control's client coordinates; keys
// is the key-state mask: 1 Ctrl, 2 Shift, 4 Alt, added together.
inline constexpr std::int32_t key_ctrl = 1;
inline constexpr std::int32_t key_shift = 2;
inline constexpr std::int32_t key_alt = 4;
using PlainHandler = void (*)();
using MouseHandler = std::optional<bool> (*)(std::int32_t x, std::int32_t y, std::int32_t keys);

enum class Event : std::uint8_t { created, clicked, left_button_down };

struct EventBinding {
  Event event;
  PlainHandler plain = nullptr;  // created, clicked
  MouseHandler mouse = nullptr;  // left_button_down
};

struct EditBoxProperties {
  std::int32_t border_style = 1;  // 0 none, 1 client edge, 2 modal frame, 3 static edge, 4 1+2, 5 border
  Colour text_colour = rgb(0, 0, 0);
  Colour back_colour = rgb(255, 255, 255);
  bool hide_selection = true;
  std::int32_t max_length = 0;  // 0: no limit
  bool multi_line = false;
  std::int32_t scroll_bars = 0;
  std::int32_t alignment = 0;   // 0 left, 1 centre, 2 right
  std::int32_t input_mode = 0;  // 0 normal, 1 read-only, 2 password, 3..10 character filters
  char password_char = '*';
  std::int32_t case_conversion = 0;  // 0 none, 1 lower, 2 upper
  std::int32_t selection_start = 0;
  std::int32_t selection_length = 0;
};

struct ButtonProperties {
  std::int32_t button_kind = 0;  // 0 push button, 1 default push button
  std::int32_t horizontal_alignment = 1;  // 0 left, 1 centre, 2 right
  std::int32_t vertical_alignment = 1;    // 0 top, 1 centre, 2 bottom
};

struct TransLabelProperties {
  std::int32_t effect = 0;  // 0 none, 1 raised, 2 sunken, 3 shadow
  Colour text_colour = rgb(0, 0, 0);
  std::int32_t horizontal_alignment = 0;  // 0 left, 1 centre, 2 right
  bool word_wrap = false;
  std::int32_t vertical_alignment = 1;  // 0 top, 1 centre, 2 bottom
};

struct ControlRecord {
  Kind kind = Kind::edit_box;
  const char* name = "";  // e.g. "编辑框1"
  std::int32_t left = 0, top = 0, width = 0, height = 0;  // outer rectangle in the client area
  const char* text = nullptr;  // content or caption, a Text; nullptr for none
  bool tab_stop = false;
  bool visible = true;
  bool disabled = false;
  std::int32_t tab_order = 0;
  EditBoxProperties edit{};
  ButtonProperties button{};
  TransLabelProperties label{};
  std::span<const EventBinding> events{};
  // What a screen reader calls the control: the caption of the label named here (a control of
  // the same window) or, where no label names it, this text. Both null: its own text.
  const char* labelled_by = nullptr;
  const char* accessible_name = nullptr;
};

struct WindowProperties {
  const char* title = nullptr;
  std::int32_t border_style = 2;  // 0 none .. 6, see the layer
  Colour back_colour = default_colour;
  bool control_box = true;
  bool maximize_button = false;
  bool minimize_button = true;
  std::int32_t start_position = 1;  // 0 stored place, 1 centred, 2 minimized, 3 maximized
  bool movable = true;
  bool enter_moves_focus = false;
  bool esc_closes = true;
  bool f1_help = false;
  bool shown_in_taskbar = true;
  bool drag_by_client_area = false;
  bool always_on_top = false;
  bool title_always_active = false;
  const char* class_name = nullptr;  // nullptr: "WTWindow"
};

struct WindowRecord {
  std::int32_t id = 0;  // window identifier, used in control references
  std::int32_t left = 0, top = 0, width = 0, height = 0;  // outer rectangle on the screen
  bool visible = true;
  bool disabled = false;
  WindowProperties properties{};
  std::span<const ControlRecord> controls{};  // in record order: first is topmost
  std::span<const EventBinding> events{};
};

// The accessible name of a control of `window` as a Text: its explicit name, else the caption of
// the label that names it, else its own text; "" when it has none of them.
//
//   accessible_name(calculator_form(), 编辑框1's record)   // "投资金额", the caption of 透明标签1
//   accessible_name(calculator_form(), 按钮1's record)     // "计算", its own caption
constexpr const char* accessible_name(const WindowRecord& window,
                                      const ControlRecord& control) noexcept {
  if (control.accessible_name != nullptr) return control.accessible_name;
  if (control.labelled_by != nullptr) {
    for (const ControlRecord& other : window.controls) {
      const char* a = other.name;
      const char* b = control.labelled_by;
      while (*a != '\0' && *a == *b) ++a, ++b;
      if (*a == *b) return other.text != nullptr ? other.text : "";
    }
  }
  return control.text != nullptr ? control.text : "";
}

// The pair through which handlers name a control: the window's identifier and the control's name.
struct ControlRef {
  std::int32_t window;
  const char* control;
};

}  // namespace ui
