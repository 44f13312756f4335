#pragma once
// Raising the events of a form description: the one rule by which every layer runs the handlers
// bound to an event.
//
//   ui::core::raise(record.events, ui::Event::created);               // the created handlers
//   ui::core::raise_left_button_down(control.events, 5, 7, ui::core::key_state_mask(true, false,
//                                    false), [] { return true; });    // true: the press goes on
#include <cstdint>
#include <span>

#include "ui/form_types.h"

namespace ui::core {

// Runs the handler of every binding of a created or clicked event, in binding order.
inline void raise(std::span<const EventBinding> events, Event event) {
  for (const EventBinding& binding : events) {
    if (binding.event() != event) continue;
    if (const PlainHandler handler = binding.plain_handler()) handler();
  }
}

// The left-button-pressed event: each bound handler in binding order, with the pointer's place
// in the control's client coordinates and the key-state mask. Returns whether the press goes on
// to the control: not when any handler returned false, and not when a handler took the window
// away; `window_exists()` is asked after each handler, and once it says no the rest do not run.
template <class WindowExists>
bool raise_left_button_down(std::span<const EventBinding> events, std::int32_t x, std::int32_t y,
                            std::int32_t keys, WindowExists window_exists) {
  bool goes_on = true;
  for (const EventBinding& binding : events) {
    if (binding.event() != Event::left_button_down) continue;
    const MouseHandler handler = binding.mouse_handler();
    if (handler == nullptr) continue;
    if (!handler(x, y, keys).value_or(true)) goes_on = false;
    if (!window_exists()) return false;
  }
  return goes_on;
}

// The third argument of mouse events: 1 Ctrl, 2 Shift, 4 Alt, added together.
constexpr std::int32_t key_state_mask(bool ctrl, bool shift, bool alt) noexcept {
  return (ctrl ? 1 : 0) + (shift ? 2 : 0) + (alt ? 4 : 0);
}

}  // namespace ui::core
