#include "form/calculator_form.h"

#include <array>

#include "calc/calculate.h"
#include "calc/calculator_fields.h"
#include "link/website_link.h"

namespace form {
namespace {

using ui::ControlRecord;
using ui::EventBinding;
using ui::Kind;

constexpr std::array window_events{ui::on_created(&on_window_created)};
constexpr std::array button_events{ui::on_clicked(&calc::on_button1_clicked)};
constexpr std::array link_events{
    ui::on_left_button_down(&weblink::on_translabel5_left_button_down)};

// A caption label at its place (left, top, width, height in the client area).
constexpr ControlRecord label(const char* name, std::int32_t left, std::int32_t top,
                              std::int32_t width, std::int32_t height, const char* caption,
                              std::span<const EventBinding> events = {}) {
  return {.kind = Kind::trans_label,
          .name = name,
          .left = left,
          .top = top,
          .width = width,
          .height = height,
          .text = caption,
          .events = events};
}

// An edit box at its place. `label`: the caption label that names the box for a screen reader;
// `name`: its name where no label does.
constexpr ControlRecord edit_box(ui::ControlRef ref, std::int32_t left, std::int32_t top,
                                 std::int32_t width, std::int32_t height, const char* content,
                                 const char* label, const char* name = nullptr) {
  return {.kind = Kind::edit_box,
          .name = ref.control,
          .left = left,
          .top = top,
          .width = width,
          .height = height,
          .text = content,
          .tab_stop = true,
          .labelled_by = label,
          .accessible_name = name};
}

// The box whose new texts a screen reader speaks as they come: the return, which the user waits
// for while the focus stays on the button.
constexpr ControlRecord announced(ControlRecord box) {
  box.announced = true;
  return box;
}

// Record order: the first record is the topmost control; the layer creates them in reverse.
constexpr std::array<ControlRecord, 11> controls{
    label(website_label.control, 152, 208, 56, 16, "更多软件", link_events),
    label("透明标签4", 8, 136, 64, 24, "预估收益"),
    label("透明标签3", 8, 96, 56, 24, "年化利率"),
    label("透明标签2", 8, 56, 56, 24, "投资天数"),
    label("透明标签1", 8, 16, 48, 24, "投资金额"),
    announced(edit_box(calc::result_box, 88, 136, 104, 24, nullptr, "透明标签4")),
    ControlRecord{.kind = Kind::button,
                  .name = calculate_button.control,
                  .left = 16,
                  .top = 176,
                  .width = 184,
                  .height = 24,
                  .text = "计算",
                  .tab_stop = true,
                  .events = button_events},
    // Below the window's bottom edge, yet a tab stop: no caption names it.
    edit_box(calc::rate_fraction_box, 216, 304, 248, 112, nullptr, nullptr, "年化利率（小数）"),
    edit_box(calc::rate_box, 88, 96, 104, 24, "8", "透明标签3"),
    edit_box(calc::days_box, 88, 56, 104, 24, "7", "透明标签2"),
    edit_box(calc::amount_box, 88, 16, 104, 24, "10000", "透明标签1"),
};

// A fixed frame with its title, system menu and minimize box, centred on the screen.
constexpr ui::WindowRecord window{
    .id = calc::calculator_window,
    .left = 50,
    .top = 50,
    .width = 227,
    .height = 255,
    .properties = {.title = "Quenvar",
                   .border = ui::WindowBorder::fixed,
                   .start_position = ui::StartPosition::centred},
    .controls = controls,
    .events = window_events,
};

}  // namespace

void on_window_created() {}

const ui::WindowRecord& calculator_form() noexcept { return window; }

}  // namespace form
