// The window of the test-only fault programs and the start routine most of them share.
//
//     constexpr ui::ControlRecord controls[] = {faults::edit_box("10000")};
//     constexpr ui::WindowRecord window = faults::window_record(controls);  // 240 x 100, "Quenvar"
//     int start() { return faults::load_and_run(window); }   // prepare, load, loop, then 0
#pragma once

#include <span>

#include "finaliser_log.h"
#include "ui/form_types.h"
#include "ui/layer.h"

namespace faults {

// "编辑框1": one line high, near the top left of the window.
constexpr ui::ControlRecord edit_box(const char* text) noexcept {
  return {.kind = ui::Kind::edit_box,
          .name = "编辑框1",
          .left = 8,
          .top = 8,
          .width = 200,
          .height = 21,
          .text = text,
          .tab_stop = true};
}

// Window 1 (unless told otherwise) at the top left of the screen, 240 x 100.
constexpr ui::WindowRecord window_record(std::span<const ui::ControlRecord> controls,
                                         std::span<const ui::EventBinding> events = {},
                                         const char* title = "Quenvar",
                                         std::int32_t id = 1) noexcept {
  return {.id = id,
          .left = 0,
          .top = 0,
          .width = 240,
          .height = 100,
          .properties = {.title = title},
          .controls = controls,
          .events = events};
}

// The start routine's preparations, the window, the message loop; 0 when the loop ends.
inline int load_and_run(const ui::WindowRecord& window) {
  prepare();
  ui::load_window(window);
  ui::run_message_loop();
  return 0;
}

}  // namespace faults
