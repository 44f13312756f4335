#include "ui/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "numtext/text.h"
#include "ui/layer.h"

namespace ui {
namespace {

struct Window {
  const WindowRecord* record;
  std::map<std::string, std::string, std::less<>> texts;
};

struct State {
  std::vector<Window> windows;
  std::vector<void (*)()> exit_list;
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

std::string& text_slot(ControlRef control) {
  Window* window = find_window(control.window);
  if (window == nullptr) fatal_error("未载入欲访问窗口组件所在的窗口");
  auto found = window->texts.find(control.control);
  if (found == window->texts.end()) fatal_error("指定窗口尚未载入");
  return found->second;
}

// The records of a loaded window and of its control; the two messages are those of text_slot.
const WindowRecord& window_of(ControlRef control) {
  const Window* window = find_window(control.window);
  if (window == nullptr) fatal_error("未载入欲访问窗口组件所在的窗口");
  return *window->record;
}

const ControlRecord& record_of(ControlRef control) {
  for (const ControlRecord& c : window_of(control).controls)
    if (std::strcmp(c.name, control.control) == 0) return c;
  fatal_error("指定窗口尚未载入");
}

const ControlRecord* find_control(ControlRef control) {
  Window* window = find_window(control.window);
  if (window == nullptr) return nullptr;
  for (const ControlRecord& c : window->record->controls)
    if (std::strcmp(c.name, control.control) == 0) return &c;
  return nullptr;
}

void raise_plain(std::span<const EventBinding> events, Event event) {
  for (const EventBinding& binding : events)
    if (binding.event == event && binding.plain != nullptr) binding.plain();
}

}  // namespace

void init_ui_layer() {}

void register_exit_routine(void (*routine)()) {
  auto& list = state().exit_list;
  if (std::find(list.begin(), list.end(), routine) == list.end()) list.push_back(routine);
}

void load_window(const WindowRecord& record) {
  if (find_window(record.id) != nullptr) return;
  Window window{&record, {}};
  for (const ControlRecord& control : record.controls)
    window.texts.emplace(control.name, control.text != nullptr ? control.text : "");
  state().windows.push_back(std::move(window));
  raise_plain(record.events, Event::created);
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

void release_text(char* text) noexcept { numtext::release_text(text); }

void open_address(const char* address) { state().addresses.emplace_back(address ? address : ""); }

void fatal_error(const char* message) {
  std::fprintf(stderr, "运行时出错!\n\n错误信息：%s\n", message);
  std::exit(-1);
}

namespace headless {

void reset() { state() = State{}; }

std::string text(ControlRef control) { return text_slot(control); }

void set_text(ControlRef control, const char* text) { write_control_text(control, text); }

void click(ControlRef control) {
  if (const ControlRecord* record = find_control(control))
    raise_plain(record->events, Event::clicked);
}

bool press_left_button(ControlRef control, std::int32_t x, std::int32_t y, std::int32_t keys) {
  const ControlRecord* record = find_control(control);
  if (record == nullptr) return false;
  bool passes = true;
  for (const EventBinding& binding : record->events)
    if (binding.event == Event::left_button_down && binding.mouse != nullptr)
      passes = binding.mouse(x, y, keys).value_or(true);
  return passes;
}

std::string accessible_name(ControlRef control) {
  return ui::accessible_name(window_of(control), record_of(control));
}

AccessibleRole accessible_role(ControlRef control) {
  return ui::accessible_role(record_of(control));
}

std::string default_action_name(ControlRef control) {
  const char* name = ui::default_action_name(ui::default_action(record_of(control)));
  return name != nullptr ? name : "";
}

bool do_default_action(ControlRef control) {
  const ControlRecord& record = record_of(control);
  if (record.disabled) return false;
  switch (ui::default_action(record)) {
    case DefaultAction::click:
      click(control);
      return true;
    case DefaultAction::press:
      press_left_button(control, default_press_x, default_press_y, 0);
      return true;
    case DefaultAction::none:
      break;
  }
  return false;
}

const std::vector<std::string>& opened_addresses() { return state().addresses; }

void end_program() {
  auto list = state().exit_list;
  for (auto routine : list) routine();
}

}  // namespace headless
}  // namespace ui
