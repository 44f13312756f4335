#pragma once
// The user-interface layer's operations that the program's own code calls. Three implementations
// stand behind these declarations: the Win32 layer (ui/win32/: the Windows program), the web
// layer (ui/web/: the page) and the headless layer (ui/headless/: tests and the command-line
// companion). A program links exactly one; release_text is the same in all of them
// (ui/core/texts.cpp).
#include <cstddef>

#include "ui/form_types.h"

namespace ui {

// Prepares the layer for the process; every layer makes the text heap's exhaustion its memory
// failure, and each may do more (the Win32 layer: the program's folder made current, OLE).
void init_ui_layer();

// Appends a routine to the exit list unless it stands there already. The list runs once, in
// order of registration, when the program ends normally.
void register_exit_routine(void (*routine)());

// Builds the window and its controls from the description, raises its created event and shows
// it. A window that cannot be built ends the program through the fatal-error report.
void load_window(const WindowRecord& window);

// Runs the message loop until the quit message; returns at once when no window exists.
void run_message_loop();

// The control's current text as a new Text the caller owns, byte for byte; nullptr when empty.
[[nodiscard]] char* read_control_text(ControlRef control);

// Replaces the control's whole text with a copy of `text` (nullptr: empty). The caller keeps it.
void write_control_text(ControlRef control, const char* text);

// Gives a Text back; nullptr does nothing.
void release_text(char* text) noexcept;

// Asks the shell to open an address; the caller learns nothing of the outcome.
void open_address(const char* address);

// The fatal-error report: shows "运行时出错!" with the message, ends the process with -1.
[[noreturn]] void fatal_error(const char* message);

}  // namespace ui
