#pragma once
// The calculator window as a form description: the window record, its eleven controls in record
// order (topmost first) and the three event bindings.
#include "ui/form_types.h"

namespace form {

const ui::WindowRecord& calculator_form() noexcept;

// The window's created event: nothing to do.
void on_window_created();

}  // namespace form
