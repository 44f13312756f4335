#pragma once
// What a screen reader is told of a control, from its record alone: the role and the default
// action. The name is ui::accessible_name (ui/form_types.h). Platform-free: every layer and the
// tests read the same rule, and each layer maps the role to its platform's own (the Win32 layer
// to the roles of its accessible objects).
//
//   accessible_role(编辑框1's record)      // AccessibleRole::editable_text
//   accessible_role(透明标签1's record)    // AccessibleRole::static_text: a caption
//   accessible_role(透明标签5's record)    // AccessibleRole::link: its press is bound
//   default_action(按钮1's record)         // DefaultAction::click
//   default_action_name(DefaultAction::press)   // "跳转"
#include <cstdint>

#include "ui/form_types.h"

namespace ui::core {

enum class AccessibleRole : std::uint8_t { window, editable_text, push_button, static_text, link };

// What carrying out a control's default action does: `click` raises its clicked event, as a
// click does; `press` raises its left-button-pressed event once, as one press at
// (default_press_x, default_press_y) with no keys held (key-state mask 0), the control's
// top-left corner, where the system's own buttons take a simulated click too.
enum class DefaultAction : std::uint8_t { none, click, press };
inline constexpr std::int32_t default_press_x = 0;
inline constexpr std::int32_t default_press_y = 0;

// Whether the record binds to the event a handler of the kind the layers raise it with: a mouse
// handler for the left-button-pressed event, a plain one for the others.
constexpr bool is_bound(const ControlRecord& control, Event event) noexcept {
  for (const EventBinding& binding : control.events) {
    if (binding.event() != event) continue;
    if (event == Event::left_button_down ? binding.mouse_handler() != nullptr
                                         : binding.plain_handler() != nullptr)
      return true;
  }
  return false;
}

// Edit boxes are editable text and buttons push buttons; a label is a link when a press on it
// is bound (it does something), otherwise static text.
constexpr AccessibleRole accessible_role(const ControlRecord& control) noexcept {
  switch (control.kind) {
    case Kind::edit_box: return AccessibleRole::editable_text;
    case Kind::button: return AccessibleRole::push_button;
    case Kind::trans_label:
      return is_bound(control, Event::left_button_down) ? AccessibleRole::link
                                                        : AccessibleRole::static_text;
    case Kind::window: break;
  }
  return AccessibleRole::window;
}

// A button is clicked, bound or not, as a user can click it; a link is pressed. Edit boxes and
// captions have no default action.
constexpr DefaultAction default_action(const ControlRecord& control) noexcept {
  switch (accessible_role(control)) {
    case AccessibleRole::push_button: return DefaultAction::click;
    case AccessibleRole::link: return DefaultAction::press;
    case AccessibleRole::window:
    case AccessibleRole::editable_text:
    case AccessibleRole::static_text: break;
  }
  return DefaultAction::none;
}

// The default action's name as a Text, in the language of the window's own captions; nullptr
// for none.
constexpr const char* default_action_name(DefaultAction action) noexcept {
  switch (action) {
    case DefaultAction::click: return "按下";
    case DefaultAction::press: return "跳转";
    case DefaultAction::none: break;
  }
  return nullptr;
}

}  // namespace ui::core
