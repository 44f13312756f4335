// The headless layer on a form of its own: texts in and out, the events it raises (by the rule
// of ui/core/events.h), the exit list and the recorded addresses.
#include "ui/headless/headless.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form_types.h"
#include "ui/layer.h"

namespace {

std::vector<std::string> seen;
std::optional<bool> first_result, second_result;

void on_created() { seen.emplace_back("created"); }
void on_click() {
  seen.emplace_back("click");
  ui::open_address("http://www.example.com/");
}
std::optional<bool> first(std::int32_t x, std::int32_t y, std::int32_t keys) {
  seen.push_back("first " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(keys));
  return first_result;
}
std::optional<bool> second(std::int32_t, std::int32_t, std::int32_t) {
  seen.emplace_back("second");
  return second_result;
}
void finish_a() { seen.emplace_back("finish a"); }
void finish_b() { seen.emplace_back("finish b"); }

constexpr std::int32_t window_id = 5;
constexpr ui::EventBinding window_events[] = {ui::on_created(&on_created)};
constexpr ui::EventBinding button_events[] = {ui::on_clicked(&on_click)};
constexpr ui::EventBinding label_events[] = {ui::on_left_button_down(&first),
                                             ui::on_left_button_down(&second)};
constexpr ui::ControlRecord controls[] = {
    {.kind = ui::Kind::trans_label, .name = "标签", .text = "按", .events = label_events},
    {.kind = ui::Kind::button, .name = "按钮", .text = "计算", .events = button_events},
    {.kind = ui::Kind::edit_box, .name = "框", .text = "10000"},
};
constexpr ui::WindowRecord form{.id = window_id, .controls = controls, .events = window_events};

class HeadlessLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::reset();
    seen.clear();
    first_result.reset();
    second_result.reset();
    ui::load_window(form);
  }
  void TearDown() override { ui::headless::reset(); }
};

TEST_F(HeadlessLayer, LoadRaisesTheCreatedEventOnce) {
  ui::load_window(form);  // loaded already: left as it is
  EXPECT_EQ(seen, (std::vector<std::string>{"created"}));
  EXPECT_EQ(ui::headless::text({window_id, "框"}), "10000");
  EXPECT_EQ(ui::headless::text({window_id, "标签"}), "按");
}

TEST_F(HeadlessLayer, TextsGoInAndOutAsTheyStand) {
  ui::write_control_text({window_id, "框"}, "１２．５");
  char* text = ui::read_control_text({window_id, "框"});
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "１２．５");
  ui::release_text(text);
  ui::write_control_text({window_id, "框"}, nullptr);
  EXPECT_EQ(ui::read_control_text({window_id, "框"}), nullptr);  // empty: no text
  ui::release_text(nullptr);
  // Typed with a length: the bytes up to it, whatever follows.
  ui::headless::set_text({window_id, "框"}, std::string_view("36500\t7", 5));
  EXPECT_EQ(ui::headless::text({window_id, "框"}), "36500");
  ui::headless::set_text({window_id, "框"}, std::string_view());
  EXPECT_EQ(ui::read_control_text({window_id, "框"}), nullptr);
}

// A control is found by its name's bytes, whatever the pointer: the layer's shortcut through
// the records' own pointers finds what the comparison of bytes finds, the first record of a name.
constexpr char shared_name[] = "框";
constexpr ui::ControlRecord twins[] = {
    {.kind = ui::Kind::edit_box, .name = "甲", .text = "1"},
    {.kind = ui::Kind::edit_box, .name = shared_name, .text = "first"},
    {.kind = ui::Kind::edit_box, .name = "框", .text = "second"},
};
constexpr ui::WindowRecord twins_form{.id = 6, .controls = twins};

TEST_F(HeadlessLayer, ControlsAreFoundByTheirNamesBytes) {
  ui::load_window(twins_form);
  const std::string copy = "框";  // the same bytes elsewhere
  EXPECT_EQ(ui::headless::text({6, copy.c_str()}), "first");
  EXPECT_EQ(ui::headless::text({6, twins[2].name}), "first");  // the second record's own pointer
  ui::headless::set_text({6, twins[2].name}, "typed");
  EXPECT_EQ(ui::headless::text({6, shared_name}), "typed");
  EXPECT_EQ(ui::headless::text_view({6, copy.c_str()}), "typed");
  EXPECT_EQ(ui::headless::text({6, twins[0].name}), "1");
  EXPECT_EQ(ui::headless::text({window_id, copy.c_str()}), "10000");  // the other window's
}

TEST_F(HeadlessLayer, ClickRaisesTheClickedEvent) {
  ui::headless::click({window_id, "按钮"});
  ui::headless::click({window_id, "框"});    // nothing bound
  ui::headless::click({window_id, "没有"});  // no such control: nothing happens
  EXPECT_EQ(seen, (std::vector<std::string>{"created", "click"}));
  EXPECT_EQ(ui::headless::opened_addresses(),
            (std::vector<std::string>{"http://www.example.com/"}));
}

TEST_F(HeadlessLayer, AnyFalseFromAMouseHandlerStopsThePress) {
  EXPECT_TRUE(ui::headless::press_left_button({window_id, "标签"}, 3, 4, 5));
  first_result = false;
  second_result = true;  // the last result does not win
  EXPECT_FALSE(ui::headless::press_left_button({window_id, "标签"}, 0, 0, 0));
  EXPECT_FALSE(ui::headless::press_left_button({window_id, "没有"}, 0, 0, 0));
  EXPECT_EQ(seen, (std::vector<std::string>{"created", "first 3 4 5", "second", "first 0 0 0",
                                            "second"}));
}

TEST_F(HeadlessLayer, ExitListRunsOnceInOrderOfRegistration) {
  ui::register_exit_routine(&finish_b);
  ui::register_exit_routine(&finish_a);
  ui::register_exit_routine(&finish_b);  // there already
  ui::headless::end_program();
  ui::headless::end_program();  // emptied by the first run
  EXPECT_EQ(seen, (std::vector<std::string>{"created", "finish b", "finish a"}));
}

}  // namespace
