// What a screen reader hears for each control of the calculator window: the names the form
// description gives them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "form/calculator_form.h"
#include "ui/form_types.h"

namespace {

const ui::ControlRecord& record(const char* name) {
  for (const ui::ControlRecord& c : form::calculator_form().controls)
    if (std::strcmp(c.name, name) == 0) return c;
  ADD_FAILURE() << "no control " << name;
  return form::calculator_form().controls.front();
}

struct NameCase {
  const char* control;
  const char* name;
};

TEST(AccessibleNames, EveryControlHasTheNameAListenerNeeds) {
  const NameCase cases[] = {
      {"编辑框1", "投资金额"},   {"编辑框2", "投资天数"},         {"编辑框3", "年化利率"},
      {"编辑框5", "预估收益"},   {"编辑框4", "年化利率（小数）"}, {"按钮1", "计算"},
      {"透明标签1", "投资金额"}, {"透明标签4", "预估收益"},       {"透明标签5", "更多软件"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(std::string(ui::accessible_name(form::calculator_form(), record(c.control))), c.name)
        << c.control;
}

TEST(AccessibleNames, ExplicitNameWinsThenLabelThenOwnText) {
  constexpr ui::ControlRecord controls[] = {
      {.kind = ui::Kind::trans_label, .name = "L", .text = "caption"},
      {.kind = ui::Kind::edit_box,
       .name = "A",
       .text = "x",
       .labelled_by = "L",
       .accessible_name = "explicit"},
      {.kind = ui::Kind::edit_box, .name = "B", .text = "x", .labelled_by = "L"},
      {.kind = ui::Kind::edit_box, .name = "C", .text = "own"},
      {.kind = ui::Kind::edit_box, .name = "D", .labelled_by = "missing"},
      {.kind = ui::Kind::edit_box, .name = "E"},
  };
  const ui::WindowRecord window{.id = 9, .controls = controls};
  EXPECT_STREQ(ui::accessible_name(window, controls[1]), "explicit");
  EXPECT_STREQ(ui::accessible_name(window, controls[2]), "caption");
  EXPECT_STREQ(ui::accessible_name(window, controls[3]), "own");
  EXPECT_STREQ(ui::accessible_name(window, controls[4]), "");  // a label that is not there
  EXPECT_STREQ(ui::accessible_name(window, controls[5]), "");
}

}  // namespace
