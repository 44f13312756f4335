#pragma once
// The calculator window as a form description: the window record, its eleven controls in record
// order (topmost first) and the three event bindings.
#include "calc/calculator_fields.h"
#include "ui/form_types.h"

namespace form {

// The calculator's button, whose clicked event runs the Calculate handler, and the link label,
// whose left-button-pressed event runs the website-link handler.
inline constexpr ui::ControlRef calculate_button{calc::calculator_window, "按钮1"};
inline constexpr ui::ControlRef website_label{calc::calculator_window, "透明标签5"};

const ui::WindowRecord& calculator_form() noexcept;

// The window's created event: nothing to do.
void on_window_created();

}  // namespace form
