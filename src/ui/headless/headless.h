#pragma once
// The headless user-interface layer: windows whose control texts live in memory. It implements
// ui/layer.h for the tests and the command-line companion, and adds the few operations that stand
// in for a user: typing a text, reading it back, clicking, pressing the left button.
//
//   ui::load_window(form::calculator_form());
//   ui::headless::set_text(calc::rate_box, "8");
//   ui::headless::click(form::calculate_button);
//   ui::headless::text(calc::result_box);   // "15.34"
//   ui::headless::do_default_action(form::calculate_button);   // the same click
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/accessibility.h"
#include "ui/form_types.h"

namespace ui::headless {

// Forgets every loaded window, the exit list and the recorded addresses.
void reset();

// A control's text as the layer holds it ("" when empty).
std::string text(ControlRef control);

// The same without a copy, valid until the control's text changes or the layer is reset.
std::string_view text_view(ControlRef control);

// Replaces a control's text, as typing would (a null text empties it). The second form takes a
// text of known length, which holds no NUL byte.
void set_text(ControlRef control, const char* text);
void set_text(ControlRef control, std::string_view text);

// Raises the clicked event of a control.
void click(ControlRef control);

// Raises the left-button-pressed event; returns whether the press goes on to the control (no
// handler returned false: the rule of ui/core/events.h, as in every layer).
bool press_left_button(ControlRef control, std::int32_t x, std::int32_t y, std::int32_t keys);

// What a screen reader is told of a control (ui/core/accessibility.h): its name, role and the name
// of its default action ("" for none). A window that is not loaded, or a control it lacks, ends the
// program through the fatal-error report, as reading its text does.
std::string accessible_name(ControlRef control);
core::AccessibleRole accessible_role(ControlRef control);
std::string default_action_name(ControlRef control);

// Carries out the control's default action as the Win32 layer does: the clicked event of a
// button, one press with no keys held at (default_press_x, default_press_y) on a link. False
// when the control has no default action, or is disabled.
bool do_default_action(ControlRef control);

// The addresses passed to open_address, oldest first.
const std::vector<std::string>& opened_addresses();

// Ends the program normally: runs the exit list once, in order of registration, and empties it.
void end_program();

}  // namespace ui::headless
