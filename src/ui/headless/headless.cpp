#include "ui/headless/headless.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "numtext/text.h"
#include "ui/core/controls.h"
#include "ui/core/events.h"
#include "ui/core/exit_list.h"
#include "ui/core/report.h"
#include "ui/layer.h"

namespace ui {
namespace {

// A loaded window: its record and the texts of its controls, in record order. A control is
// found by its name's pointer first, as the handlers' references and the form's records share
// their names: `by_pointer` is an open table from each record's name pointer to the slot of its
// text (that of the first record with that name, as control_index finds it). Any other pointer
// is compared byte for byte.
struct Window {
  struct Entry {
    const char* name = nullptr;
    std::size_t slot = 0;
  };

  const WindowRecord* record;
  std::vector<std::string> texts;
  std::vector<Entry> by_pointer;  // a power of two long, at most half full

  static std::size_t hash(const char* name) noexcept {
    const auto bits = reinterpret_cast<std::uintptr_t>(name);
    return static_cast<std::size_t>(bits ^ (bits >> 7));
  }

  explicit Window(const WindowRecord& r) : record(&r) {
    std::size_t size = 4;
    while (size < 2 * r.controls.size()) size *= 2;
    by_pointer.resize(size);
    for (const ControlRecord& control : r.controls) {
      texts.emplace_back(control.text != nullptr ? control.text : "");
      if (control.name == nullptr) continue;
      for (std::size_t at = hash(control.name);; ++at) {
        Entry& entry = by_pointer[at & (size - 1)];
        if (entry.name == control.name) break;  // a later record of the same name
        if (entry.name == nullptr) {
          entry = {control.name, *core::control_index(r, control.name)};
          break;
        }
      }
    }
  }

  [[nodiscard]] std::optional<std::size_t> index_of(const char* name) const {
    if (name == nullptr) return std::nullopt;
    const std::size_t mask = by_pointer.size() - 1;
    for (std::size_t at = hash(name);; ++at) {
      const Entry& entry = by_pointer[at & mask];
      if (entry.name == name) return entry.slot;
      if (entry.name == nullptr) break;
    }
    return core::control_index(*record, name);
  }
};

struct State {
  std::vector<Window> windows;
  core::ExitList exit_list;
  std::vector<std::string> addresses;
};

State& state() {
  static State s;
  return s;
}

Window* find_window(std::int32_t id) {
  for (Window& w : state().windows)
    if (w.record->id == id) return &w;
  return nullptr;
}

// The control's text; a reference to a window or control that is not there is the layer's
// fatal error, as in every layer.
std::string& text_slot(ControlRef control) {
  Window* window = find_window(control.window);
  if (window == nullptr) fatal_error(core::window_not_loaded);
  const std::optional<std::size_t> index = window->index_of(control.control);
  if (!index) fatal_error(core::control_not_loaded);
  return window->texts[*index];
}

// The records of a loaded window and of its control; the two messages are those of text_slot.
const WindowRecord& window_of(ControlRef control) {
  const Window* window = find_window(control.window);
  if (window == nullptr) fatal_error(core::window_not_loaded);
  return *window->record;
}

const ControlRecord& record_of(ControlRef control) {
  const WindowRecord& window = window_of(control);
  const std::optional<std::size_t> index = core::control_index(window, control.control);
  if (!index) fatal_error(core::control_not_loaded);
  return window.controls[*index];
}

// The record of a control, or null.
const ControlRecord* find_control(ControlRef control) {
  const Window* window = find_window(control.window);
  if (window == nullptr) return nullptr;
  const std::optional<std::size_t> index = window->index_of(control.control);
  return index ? &window->record->controls[*index] : nullptr;
}

// The layer's memory failure, as the other layers report it: "分配 1000 字节内存失败!".
[[noreturn]] void on_text_heap_exhausted(std::size_t bytes) {
  char message[64];
  core::out_of_memory_message(message, bytes);
  fatal_error(message);
}

}  // namespace

void init_ui_layer() { numtext::set_out_of_memory_handler(&on_text_heap_exhausted); }

void register_exit_routine(void (*routine)()) {
  if (routine == nullptr) fatal_error(core::no_exit_routine);  // the caller's fault, as such
  if (!state().exit_list.add(routine)) {
    char message[64];
    core::out_of_memory_message(message, sizeof routine);  // no room left in the list
    fatal_error(message);
  }
}

void load_window(const WindowRecord& record) {
  if (find_window(record.id) != nullptr) return;
  state().windows.emplace_back(record);
  core::raise(record.events, Event::created);
}

void run_message_loop() {}

char* read_control_text(ControlRef control) {
  const std::string& text = text_slot(control);
  if (text.empty()) return nullptr;
  return numtext::copy_text(text.data(), text.size());
}

void write_control_text(ControlRef control, const char* text) {
  text_slot(control).assign(text != nullptr ? text : "");
}

void open_address(const char* address) { state().addresses.emplace_back(address ? address : ""); }

void fatal_error(const char* message) {
  char text[1024];
  const std::size_t length = core::fatal_report_text(text, 0, message);
  std::fwrite(text, 1, length, stderr);
  std::exit(-1);
}

namespace headless {

void reset() { state() = State{}; }

std::string text(ControlRef control) { return text_slot(control); }

std::string_view text_view(ControlRef control) { return text_slot(control); }

void set_text(ControlRef control, const char* text) { write_control_text(control, text); }

void set_text(ControlRef control, std::string_view text) {
  text_slot(control).assign(text.data(), text.size());
}

void click(ControlRef control) {
  if (const ControlRecord* record = find_control(control))
    core::raise(record->events, Event::clicked);
}

bool press_left_button(ControlRef control, std::int32_t x, std::int32_t y, std::int32_t keys) {
  const ControlRecord* record = find_control(control);
  if (record == nullptr) return false;
  // No handler can take a headless window away.
  return core::raise_left_button_down(record->events, x, y, keys, [] { return true; });
}

std::string accessible_name(ControlRef control) {
  return ui::accessible_name(window_of(control), record_of(control));
}

core::AccessibleRole accessible_role(ControlRef control) {
  return core::accessible_role(record_of(control));
}

std::string default_action_name(ControlRef control) {
  const char* name = core::default_action_name(core::default_action(record_of(control)));
  return name != nullptr ? name : "";
}

bool do_default_action(ControlRef control) {
  const ControlRecord& record = record_of(control);
  if (record.disabled) return false;
  switch (core::default_action(record)) {
    case core::DefaultAction::click: click(control); return true;
    case core::DefaultAction::press:
      press_left_button(control, core::default_press_x, core::default_press_y, 0);
      return true;
    case core::DefaultAction::none: break;
  }
  return false;
}

const std::vector<std::string>& opened_addresses() { return state().addresses; }

void end_program() { state().exit_list.run(); }

}  // namespace headless
}  // namespace ui
