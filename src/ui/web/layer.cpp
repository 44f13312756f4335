// The web user-interface layer: the operations of ui/layer.h for the page, over the functions
// that the page's script provides (ui/web/host.h), and the entry points through which the page
// hands the module its events.
//
// The page is the window: the browser builds the controls as elements, holds their texts and
// runs the message loop; the layer keeps the form description and turns the page's events into
// the events bound in it. Texts stay GBK inside, as in the Windows program: what a box holds
// comes over as UTF-16 and becomes GBK (ui/web/input_text.h) before the program reads it;
// what the program writes goes over as GBK and the page decodes it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "numtext/text.h"
#include "ui/core/accessibility.h"
#include "ui/core/controls.h"
#include "ui/core/events.h"
#include "ui/core/exit_list.h"
#include "ui/core/report.h"
#include "ui/core/tab_order.h"
#include "ui/layer.h"
#include "ui/web/host.h"
#include "ui/web/input_text.h"

// The form's names and captions must reach this layer as GBK, as GCC's -fexec-charset=GBK gives
// them; cmake/gbk-compile.py does it for clang.
static_assert(sizeof("计算") == 5 && static_cast<unsigned char>("计算"[0]) == 0xBC &&
                  static_cast<unsigned char>("计算"[1]) == 0xC6,
              "literals must be compiled to GBK");

namespace ui {
namespace web {
namespace {

using core::no_stop;

// The client area of a window of the given outer size, with the metrics of a default Windows
// desktop: a 3-pixel dialog frame, a 4-pixel sizing frame, a 19-pixel caption (16 for a tool
// window) and a 2-pixel sunken client edge.
struct ClientSize {
  std::int32_t width, height;
};
constexpr ClientSize client_size(const WindowRecord& w, bool has_title) noexcept {
  using B = WindowBorder;
  const B border = w.properties.border;
  std::int32_t frame = 0, caption = 0;
  if (border != B::none) {
    const bool sizing =
        border == B::sizing || border == B::sizing_tool_window || border == B::sizing_client_edge;
    const bool tool = border == B::sizing_tool_window || border == B::fixed_tool_window;
    frame = sizing ? 4 : 3;
    if (has_title || w.properties.control_box) caption = tool ? 16 : 19;
    if (border == B::sizing_client_edge || border == B::fixed_client_edge) frame += 2;
  }
  return {w.width - 2 * frame, w.height - 2 * frame - caption};
}
static_assert([] {
  const WindowRecord calculator{.width = 227, .height = 255, .properties = {.title = "Quenvar"}};
  const ClientSize size = client_size(calculator, true);
  return size.width == 221 && size.height == 230;
}());

struct Layer {
  const WindowRecord* window = nullptr;  // the loaded window; the page holds one
  core::ExitList exit_list;
  bool ended = false;         // the program has ended (fatal-error report, page unloaded)
  bool reporting = false;     // a fatal-error report is being made
  char16_t* units = nullptr;  // room for a box's UTF-16 text, grown as needed
  std::size_t units_room = 0;
};

Layer& layer() noexcept {
  static Layer l;
  return l;
}

std::uint32_t address_of(const void* p) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

std::uint32_t length_of(const char* text) noexcept {
  return text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
}

[[noreturn]] void report(const char* message) noexcept {
  Layer& l = layer();
  if (!l.reporting) {
    l.reporting = true;
    char text[1024];
    const std::size_t length = core::fatal_report_text(text, 0, message);
    const char caption[] = "错误";
    host_fatal(caption, sizeof caption - 1, text, static_cast<std::uint32_t>(length));
  }
  // The program ends here: no exit routine runs, and the page takes no more events.
  l.exit_list.clear();
  l.ended = true;
  __builtin_trap();
}

[[noreturn]] void out_of_memory(std::size_t bytes) noexcept {
  char message[64];
  core::out_of_memory_message(message, bytes);
  report(message);
}

// The control behind a reference (its index in record order), with the layer's two messages
// for a window that was never loaded and for a control it does not have.
std::int32_t find_control(ControlRef ref) noexcept {
  const WindowRecord* window = layer().window;
  if (window == nullptr || window->id != ref.window) report(core::window_not_loaded);
  const std::optional<std::size_t> index = core::control_index(*window, ref.control);
  if (!index) report(core::control_not_loaded);
  return static_cast<std::int32_t>(*index);
}

const ControlRecord* control_at(std::int32_t index) noexcept {
  const Layer& l = layer();
  if (l.ended || l.window == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= l.window->controls.size())
    return nullptr;
  return &l.window->controls[static_cast<std::size_t>(index)];
}

HostControl describe(const WindowRecord& window, std::size_t index) noexcept {
  const ControlRecord& r = window.controls[index];
  const char* name = r.name != nullptr ? r.name : "";
  const char* accessible = accessible_name(window, r);
  HostControl c{};
  c.index = static_cast<std::int32_t>(index);
  c.kind = static_cast<std::int32_t>(r.kind);
  c.left = r.left;
  c.top = r.top;
  c.width = r.width;
  c.height = r.height;
  c.stack = static_cast<std::int32_t>(window.controls.size() - index);
  c.tab_stop = r.tab_stop ? 1 : 0;
  c.visible = r.visible ? 1 : 0;
  c.disabled = r.disabled ? 1 : 0;
  switch (r.kind) {
    case Kind::edit_box:
      c.text_colour = r.edit.text_colour;
      c.back_colour = r.edit.back_colour;
      c.horizontal_alignment = static_cast<std::int32_t>(r.edit.alignment);
      c.vertical_alignment = static_cast<std::int32_t>(VerticalAlignment::centre);
      c.read_only = r.edit.input_mode == InputMode::read_only ? 1 : 0;
      c.password = r.edit.input_mode == InputMode::password ? 1 : 0;
      c.max_length = r.edit.max_length;
      break;
    case Kind::button:
      c.text_colour = default_colour;
      c.back_colour = default_colour;
      c.horizontal_alignment = static_cast<std::int32_t>(r.button.horizontal_alignment);
      c.vertical_alignment = static_cast<std::int32_t>(r.button.vertical_alignment);
      break;
    case Kind::trans_label:
      c.text_colour = r.label.text_colour;
      c.back_colour = default_colour;  // transparent: the window shows through
      c.horizontal_alignment = static_cast<std::int32_t>(r.label.horizontal_alignment);
      c.vertical_alignment = static_cast<std::int32_t>(r.label.vertical_alignment);
      break;
    case Kind::window: break;
  }
  c.name = address_of(name);
  c.name_length = length_of(name);
  c.text = address_of(r.text);
  c.text_length = length_of(r.text);
  c.accessible_name = address_of(accessible);
  c.accessible_name_length = length_of(accessible);
  c.role = static_cast<std::int32_t>(core::accessible_role(r));
  return c;
}

// Tab navigation over the controls in creation order (the reverse of record order), by the
// rule of every layer.
std::size_t next_stop(const WindowRecord& window, std::int32_t current, bool forward) noexcept {
  const std::size_t count = window.controls.size();
  auto order_of = [&](std::size_t created) -> std::optional<std::int32_t> {
    const ControlRecord& c = window.controls[count - 1 - created];
    if (!c.tab_stop || !c.visible || c.disabled) return std::nullopt;
    return c.tab_order;
  };
  const std::size_t from = current >= 0 && static_cast<std::size_t>(current) < count
                               ? count - 1 - static_cast<std::size_t>(current)
                               : no_stop;
  const std::size_t next = core::next_tab_stop(count, from, forward, order_of);
  return next == no_stop ? no_stop : count - 1 - next;
}

[[noreturn]] void on_text_heap_exhausted(std::size_t bytes) { out_of_memory(bytes); }

}  // namespace
}  // namespace web

void init_ui_layer() { numtext::set_out_of_memory_handler(&web::on_text_heap_exhausted); }

void register_exit_routine(void (*routine)()) {
  if (routine == nullptr) web::report(core::no_exit_routine);  // the caller's fault, as such
  if (!web::layer().exit_list.add(routine)) web::out_of_memory(sizeof routine);
}

void load_window(const WindowRecord& record) {
  web::Layer& l = web::layer();
  if (l.window != nullptr) {
    if (l.window->id == record.id) return;
    web::report(core::start_window_failed);  // the page has room for one window
  }
  l.window = &record;
  const char* title = record.properties.title != nullptr ? record.properties.title : "";
  const web::ClientSize size = web::client_size(record, *title != '\0');
  const Colour back = record.properties.back_colour;
  web::host_window(title, web::length_of(title), size.width, size.height, back);
  for (std::size_t i = record.controls.size(); i-- > 0;) {
    const web::HostControl control = web::describe(record, i);
    web::host_control(&control);
  }
  core::raise(record.events, Event::created);
  if (l.ended || l.window != &record) return;
  const std::size_t first = web::next_stop(record, -1, true);
  if (record.visible)
    web::host_show(first == core::no_stop ? -1 : static_cast<std::int32_t>(first));
}

void run_message_loop() {
  // The browser runs the loop: events arrive through the entry points below.
}

char* read_control_text(ControlRef control) {
  const std::int32_t index = web::find_control(control);
  web::Layer& l = web::layer();
  const std::size_t length = web::host_text_length(index);
  if (length == 0) return nullptr;
  if (length > l.units_room) {
    if (length > (static_cast<std::size_t>(-1) / sizeof(char16_t)))
      web::out_of_memory(static_cast<std::size_t>(-1));
    void* room = std::realloc(l.units, length * sizeof(char16_t));
    if (room == nullptr) web::out_of_memory(length * sizeof(char16_t));
    l.units = static_cast<char16_t*>(room);
    l.units_room = length;
  }
  web::host_read_text(index, l.units);
  return web::text_from_utf16(l.units, length);
}

void write_control_text(ControlRef control, const char* text) {
  const std::int32_t index = web::find_control(control);
  web::host_write_text(index, text != nullptr ? text : "", web::length_of(text));
}

void open_address(const char* address) {
  const std::uint32_t length = web::length_of(address);
  if (length == 0) return;  // nothing to open
  web::host_open_address(address, length);
}

void fatal_error(const char* message) { web::report(message); }

}  // namespace ui

// ---- Entry points of the page's events ------------------------------------------------------

extern "C" {

// The clicked event of the control at `index` (record order): a button released under the
// pointer, or Space on it.
__attribute__((export_name("quenvar_clicked"))) void quenvar_clicked(std::int32_t index) {
  if (const ui::ControlRecord* control = ui::web::control_at(index))
    ui::core::raise(control->events, ui::Event::clicked);
}

// The left button pressed over the control at `index`: x and y in its client coordinates, each
// taken as the low 16 bits, unsigned, as a window message carries them; keys the key-state mask.
// Returns 1 when the press goes on to the control, 0 when a handler stopped it.
__attribute__((export_name("quenvar_left_button_down"))) std::int32_t quenvar_left_button_down(
    std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t keys) {
  const ui::ControlRecord* control = ui::web::control_at(index);
  if (control == nullptr) return 1;
  // No handler can take the page's window away; the program's end stops the page's events.
  const bool goes_on = ui::core::raise_left_button_down(control->events, x & 0xFFFF, y & 0xFFFF,
                                                        keys, [] { return true; });
  return goes_on ? 1 : 0;
}

// The control that Tab (forward) or Shift+Tab reaches from the control at `current` (-1: the
// focus is on none of them); -1 when there is no tab stop.
__attribute__((export_name("quenvar_next_tab_stop"))) std::int32_t quenvar_next_tab_stop(
    std::int32_t current, std::int32_t forward) {
  const ui::web::Layer& l = ui::web::layer();
  if (l.ended || l.window == nullptr) return -1;
  const std::size_t next = ui::web::next_stop(*l.window, current, forward != 0);
  return next == ui::core::no_stop ? -1 : static_cast<std::int32_t>(next);
}

// The page is going away: the program ends normally, and the exit list runs once.
__attribute__((export_name("quenvar_unload"))) void quenvar_unload() {
  ui::web::Layer& l = ui::web::layer();
  if (l.ended) return;
  l.ended = true;
  l.exit_list.run();
}

}  // extern "C"
