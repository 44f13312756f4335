// The calculator window as a screen reader hears it, through the headless layer: every control's
// name, role and default action, and default actions that raise the same events as a click on
// the button and a press on the link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calculator_fields.h"
#include "form/calculator_form.h"
#include "ui/core/accessibility.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace {

using ui::core::AccessibleRole;

class AccessibleCalculator : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::reset();
    ui::load_window(form::calculator_form());
  }
  void TearDown() override { ui::headless::reset(); }

  static ui::ControlRef ref(const char* name) { return {calc::calculator_window, name}; }
  static std::vector<std::string> boxes() {
    return {ui::headless::text(calc::amount_box), ui::headless::text(calc::days_box),
            ui::headless::text(calc::rate_box), ui::headless::text(calc::rate_fraction_box),
            ui::headless::text(calc::result_box)};
  }
};

TEST_F(AccessibleCalculator, EveryControlHasTheNameRoleAndDefaultActionAListenerNeeds) {
  struct Row {
    const char* control;
    const char* name;
    AccessibleRole role;
    const char* action;
  };
  const Row rows[] = {
      {"编辑框1", "投资金额", AccessibleRole::editable_text, ""},
      {"编辑框2", "投资天数", AccessibleRole::editable_text, ""},
      {"编辑框3", "年化利率", AccessibleRole::editable_text, ""},
      {"编辑框4", "年化利率（小数）", AccessibleRole::editable_text, ""},
      {"编辑框5", "预估收益", AccessibleRole::editable_text, ""},
      {"按钮1", "计算", AccessibleRole::push_button, "按下"},
      {"透明标签1", "投资金额", AccessibleRole::static_text, ""},
      {"透明标签2", "投资天数", AccessibleRole::static_text, ""},
      {"透明标签3", "年化利率", AccessibleRole::static_text, ""},
      {"透明标签4", "预估收益", AccessibleRole::static_text, ""},
      {"透明标签5", "更多软件", AccessibleRole::link, "跳转"},
  };
  ASSERT_EQ(std::size(rows), form::calculator_form().controls.size());
  for (const Row& row : rows) {
    EXPECT_EQ(ui::headless::accessible_name(ref(row.control)), row.name) << row.control;
    EXPECT_EQ(ui::headless::accessible_role(ref(row.control)), row.role) << row.control;
    EXPECT_EQ(ui::headless::default_action_name(ref(row.control)), row.action) << row.control;
  }
}

TEST_F(AccessibleCalculator, ButtonDefaultActionCalculatesAsAClickDoes) {
  EXPECT_TRUE(ui::headless::do_default_action(ref("按钮1")));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"10000", "7", "8", "0.08", "15.34"}));
  EXPECT_TRUE(ui::headless::opened_addresses().empty());
}

TEST_F(AccessibleCalculator, LinkDefaultActionOpensTheAddressOnceAndChangesNoText) {
  const auto before = boxes();
  EXPECT_TRUE(ui::headless::do_default_action(ref("透明标签5")));
  ASSERT_EQ(ui::headless::opened_addresses().size(), 1u);
  EXPECT_EQ(ui::headless::opened_addresses()[0].rfind("http", 0), 0u);
  EXPECT_EQ(boxes(), before);
  EXPECT_TRUE(ui::headless::do_default_action(ref("透明标签5")));
  EXPECT_EQ(ui::headless::opened_addresses().size(), 2u);
}

TEST_F(AccessibleCalculator, BoxesAndCaptionsHaveNoDefaultAction) {
  const auto before = boxes();
  for (const char* name : {"编辑框1", "编辑框4", "编辑框5", "透明标签1", "透明标签4"})
    EXPECT_FALSE(ui::headless::do_default_action(ref(name))) << name;
  EXPECT_EQ(boxes(), before);
  EXPECT_TRUE(ui::headless::opened_addresses().empty());
}

// The return alone is spoken as it comes: the rate fraction out of sight, and the inputs the
// user types, are not.
TEST(AccessibleForm, OnlyTheResultBoxIsAnnounced) {
  for (const ui::ControlRecord& control : form::calculator_form().controls) {
    EXPECT_EQ(control.announced, ui::same_name(control.name, calc::result_box.control))
        << control.name;
  }
}

// ---- A form of the tests' own: the press's arguments, a disabled control --------------------

struct Press {
  std::int32_t x, y, keys;
  friend bool operator==(const Press&, const Press&) = default;
};
std::vector<Press> presses;
int clicks = 0;

std::optional<bool> on_press(std::int32_t x, std::int32_t y, std::int32_t keys) {
  presses.push_back({x, y, keys});
  return false;
}
void on_click() { ++clicks; }

constexpr ui::EventBinding press_events[] = {ui::on_left_button_down(&on_press)};
constexpr ui::EventBinding click_events[] = {ui::on_clicked(&on_click)};
constexpr ui::ControlRecord test_controls[] = {
    {.kind = ui::Kind::trans_label, .name = "链接", .text = "打开", .events = press_events},
    {.kind = ui::Kind::button, .name = "按钮", .text = "按", .events = click_events},
    {.kind = ui::Kind::button,
     .name = "灰",
     .text = "按",
     .disabled = true,
     .events = click_events},
};
constexpr ui::WindowRecord test_form{.id = 79, .controls = test_controls};

TEST(AccessibleTestForm, LinkIsOnePressAtTheTopLeftWithNoKeysAndADisabledButtonNothing) {
  ui::headless::reset();
  presses.clear();
  clicks = 0;
  ui::load_window(test_form);
  EXPECT_TRUE(ui::headless::do_default_action({79, "链接"}));
  EXPECT_EQ(presses,
            (std::vector<Press>{{ui::core::default_press_x, ui::core::default_press_y, 0}}));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(ui::headless::do_default_action({79, "按钮"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui::headless::do_default_action({79, "灰"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(presses.size(), 1u);
  ui::headless::reset();
}

}  // namespace
