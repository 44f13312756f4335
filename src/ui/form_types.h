#pragma once
// The records of a form description: one window and its controls, as constant data that the
// user-interface layer walks to build them. Platform-free; the layer maps each setting to the
// window system. Nothing here knows a particular form.
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace ui {

// Colours as 0x00BBGGRR, the window system's order; `default_colour` means the system's own.
using Colour = std::uint32_t;
inline constexpr Colour default_colour = 0xFFFFFFFFu;
constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour{r} | (Colour{g} << 8) | (Colour{b} << 16);
}

enum class Kind : std::uint8_t { window, edit_box, button, trans_label };

// ---- Events and their handlers ----------------------------------------------------------
//
// A mouse handler returns false to stop the message from reaching the control; true or no value
// (std::nullopt) lets it through. x and y are in the control's client coordinates; keys is the
// key-state mask: 1 Ctrl, 2 Shift, 4 Alt, added together.
using PlainHandler = void (*)();
using MouseHandler = std::optional<bool> (*)(std::int32_t x, std::int32_t y, std::int32_t keys);

enum class Event : std::uint8_t { created, clicked, left_button_down };

// An event paired with a handler of the kind that event takes. Made only by the factories
// below, so that a mouse handler cannot be bound to the clicked event or the other way round:
//
//   constexpr ui::EventBinding bindings[] = {ui::on_clicked(&calc::on_button1_clicked)};
class EventBinding {
 public:
  [[nodiscard]] constexpr Event event() const noexcept { return event_; }
  // The handler of a created or clicked event; null for a mouse event.
  [[nodiscard]] constexpr PlainHandler plain_handler() const noexcept {
    const PlainHandler* h = std::get_if<PlainHandler>(&handler_);
    return h != nullptr ? *h : nullptr;
  }
  // The handler of a mouse event; null for the others.
  [[nodiscard]] constexpr MouseHandler mouse_handler() const noexcept {
    const MouseHandler* h = std::get_if<MouseHandler>(&handler_);
    return h != nullptr ? *h : nullptr;
  }

 private:
  constexpr EventBinding(Event event, PlainHandler handler) noexcept
      : event_(event), handler_(handler) {}
  constexpr EventBinding(Event event, MouseHandler handler) noexcept
      : event_(event), handler_(handler) {}
  friend constexpr EventBinding on_created(PlainHandler handler) noexcept;
  friend constexpr EventBinding on_clicked(PlainHandler handler) noexcept;
  friend constexpr EventBinding on_left_button_down(MouseHandler handler) noexcept;

  Event event_;
  std::variant<PlainHandler, MouseHandler> handler_;
};

// The window's created event: raised once its controls exist, before it is shown.
[[nodiscard]] constexpr EventBinding on_created(PlainHandler handler) noexcept {
  return {Event::created, handler};
}
// A button's clicked event.
[[nodiscard]] constexpr EventBinding on_clicked(PlainHandler handler) noexcept {
  return {Event::clicked, handler};
}
// The left button going down over a control (the second press of a double-click excluded).
[[nodiscard]] constexpr EventBinding on_left_button_down(MouseHandler handler) noexcept {
  return {Event::left_button_down, handler};
}

// ---- The settings of each kind ----------------------------------------------------------

enum class Alignment : std::uint8_t { left, centre, right };
enum class VerticalAlignment : std::uint8_t { top, centre, bottom };

// An edit box's frame: none; a sunken client edge; a modal-dialog frame; a static edge; the
// client edge and the modal frame; a plain one-pixel border.
enum class EditBorder : std::uint8_t {
  none,
  client_edge,
  modal_frame,
  static_edge,
  client_edge_and_modal_frame,
  border,
};
enum class InputMode : std::uint8_t { normal, read_only, password };
enum class CaseConversion : std::uint8_t { none, lower, upper };

struct EditBoxProperties {
  EditBorder border = EditBorder::client_edge;
  Colour text_colour = rgb(0, 0, 0);
  Colour back_colour = rgb(255, 255, 255);
  bool hide_selection = true;
  std::int32_t max_length = 0;  // 0: no limit
  bool multi_line = false;
  Alignment alignment = Alignment::left;
  InputMode input_mode = InputMode::normal;
  char password_char = '*';
  CaseConversion case_conversion = CaseConversion::none;
  std::int32_t selection_start = 0;
  std::int32_t selection_length = 0;
};

// A push button, or the default push button of its window.
enum class ButtonKind : std::uint8_t { push, default_push };

struct ButtonProperties {
  ButtonKind button_kind = ButtonKind::push;
  Alignment horizontal_alignment = Alignment::centre;
  VerticalAlignment vertical_alignment = VerticalAlignment::centre;
};

// How a label draws its caption besides the caption itself: a white copy one pixel right and
// down below it (raised), a white copy in place with the caption one pixel right and down
// (sunken), a black copy two pixels right and down (shadow).
enum class LabelEffect : std::uint8_t { none, raised, sunken, shadow };

struct TransLabelProperties {
  LabelEffect effect = LabelEffect::none;
  Colour text_colour = rgb(0, 0, 0);
  Alignment horizontal_alignment = Alignment::left;
  bool word_wrap = false;
  VerticalAlignment vertical_alignment = VerticalAlignment::centre;  // without word wrap
};

struct ControlRecord {
  Kind kind = Kind::edit_box;
  const char* name = "";                                  // e.g. "编辑框1"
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
  // Whether a new text that the program writes into it is told to a screen reader as it comes,
  // although the focus is elsewhere: a box that shows what the user waits for (the return).
  bool announced = false;
};

// The window's frame: none; a sizing border; fixed; either as a tool window; either with a
// sunken client edge.
enum class WindowBorder : std::uint8_t {
  none,
  sizing,
  fixed,
  sizing_tool_window,
  fixed_tool_window,
  sizing_client_edge,
  fixed_client_edge,
};

// Where the window first shows: at its record's left and top, centred on the screen,
// minimized, maximized.
enum class StartPosition : std::uint8_t { stored, centred, minimized, maximized };

// The window always moves, has its own taskbar button and leaves Enter and F1 to its controls.
struct WindowProperties {
  const char* title = nullptr;
  WindowBorder border = WindowBorder::fixed;
  Colour back_colour = default_colour;
  bool control_box = true;
  bool maximize_button = false;
  bool minimize_button = true;
  StartPosition start_position = StartPosition::centred;
  bool esc_closes = true;
  bool always_on_top = false;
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

// Whether two control names (Texts) are the same, byte for byte.
constexpr bool same_name(const char* a, const char* b) noexcept {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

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
      if (same_name(other.name, control.labelled_by)) {
        return other.text != nullptr ? other.text : "";
      }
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
