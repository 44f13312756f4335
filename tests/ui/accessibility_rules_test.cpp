// What a screen reader is told of a control, decided from its record alone: the role from the
// kind (a label from whether its press is bound), the default action from the role.
#include "ui/core/accessibility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using ui::Event;
using ui::EventBinding;
using ui::Kind;
using ui::core::AccessibleRole;
using ui::core::DefaultAction;

void plain() {}
std::optional<bool> mouse(std::int32_t, std::int32_t, std::int32_t) { return std::nullopt; }

constexpr EventBinding pressed[] = {ui::on_left_button_down(&mouse)};
constexpr EventBinding clicked[] = {ui::on_clicked(&plain)};
constexpr EventBinding created[] = {ui::on_created(&plain)};
// An event named with no handler binds nothing. (A handler of the other kind cannot be bound: the
// binding's type pairs each event with its kind of handler.)
constexpr EventBinding empty_press[] = {ui::on_left_button_down(nullptr)};

TEST(AccessibleRole, FollowsTheKindAndForALabelWhetherAPressIsBound) {
  struct Case {
    ui::ControlRecord record;
    AccessibleRole role;
    DefaultAction action;
    const char* what;
  };
  // clang-format off
  const Case cases[] = {
      {{.kind = Kind::edit_box}, AccessibleRole::editable_text, DefaultAction::none, "edit box"},
      {{.kind = Kind::edit_box, .edit = {.multi_line = true}, .events = pressed},
       AccessibleRole::editable_text, DefaultAction::none, "edit box with a press bound"},
      {{.kind = Kind::button, .events = clicked}, AccessibleRole::push_button,
       DefaultAction::click, "button"},
      {{.kind = Kind::button}, AccessibleRole::push_button, DefaultAction::click,
       "button with nothing bound: still a button to press"},
      {{.kind = Kind::button, .disabled = true}, AccessibleRole::push_button,
       DefaultAction::click, "disabled button: the layer refuses the action, not the rule"},
      {{.kind = Kind::trans_label}, AccessibleRole::static_text, DefaultAction::none, "caption"},
      {{.kind = Kind::trans_label, .events = pressed}, AccessibleRole::link, DefaultAction::press,
       "label with a press bound"},
      {{.kind = Kind::trans_label, .events = clicked}, AccessibleRole::static_text,
       DefaultAction::none, "label with another event bound"},
      {{.kind = Kind::trans_label, .events = created}, AccessibleRole::static_text,
       DefaultAction::none, "label with the created event"},
      {{.kind = Kind::trans_label, .events = empty_press}, AccessibleRole::static_text,
       DefaultAction::none, "label naming the press without a handler"},
      {{.kind = Kind::window}, AccessibleRole::window, DefaultAction::none, "window"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(ui::core::accessible_role(c.record), c.role) << c.what;
    EXPECT_EQ(ui::core::default_action(c.record), c.action) << c.what;
  }
}

TEST(DefaultActionName, NamesClickAndPressInTheWindowsLanguage) {
  EXPECT_STREQ(ui::core::default_action_name(DefaultAction::click), "按下");
  EXPECT_STREQ(ui::core::default_action_name(DefaultAction::press), "跳转");
  EXPECT_EQ(ui::core::default_action_name(DefaultAction::none), nullptr);
  EXPECT_EQ(ui::core::default_press_x, 0);
  EXPECT_EQ(ui::core::default_press_y, 0);
}

// The rules are constant expressions: a layer may build tables from them.
static_assert(ui::core::accessible_role(ui::ControlRecord{
                  .kind = Kind::trans_label, .events = pressed}) == AccessibleRole::link);
static_assert(ui::core::default_action(ui::ControlRecord{.kind = Kind::button}) ==
              DefaultAction::click);

}  // namespace
