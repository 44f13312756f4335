// Raising events: the one rule every layer follows, and the key-state mask it passes on.
#include "ui/core/events.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ui/core/controls.h"
#include "ui/form_types.h"

namespace {

std::vector<int> order;
std::optional<bool> results[3];
bool window_taken = false;

void created_first() { order.push_back(1); }
void created_second() { order.push_back(2); }
void clicked() { order.push_back(3); }
std::optional<bool> press(int i, std::int32_t x, std::int32_t y, std::int32_t keys) {
  order.push_back(10 * i + x + y + keys);
  if (i == 1 && window_taken) return std::nullopt;
  return results[i];
}
std::optional<bool> press0(std::int32_t x, std::int32_t y, std::int32_t k) {
  return press(0, x, y, k);
}
std::optional<bool> press1(std::int32_t x, std::int32_t y, std::int32_t k) {
  return press(1, x, y, k);
}
std::optional<bool> press2(std::int32_t x, std::int32_t y, std::int32_t k) {
  return press(2, x, y, k);
}

constexpr ui::EventBinding bindings[] = {
    ui::on_created(&created_first),  ui::on_left_button_down(&press0),
    ui::on_clicked(&clicked),        ui::on_left_button_down(&press1),
    ui::on_created(&created_second), ui::on_left_button_down(&press2),
};

TEST(RaiseEvent, RunsEveryHandlerOfTheEventInBindingOrder) {
  order.clear();
  ui::core::raise(bindings, ui::Event::created);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  order.clear();
  ui::core::raise(bindings, ui::Event::clicked);
  EXPECT_EQ(order, (std::vector<int>{3}));
  order.clear();
  ui::core::raise({}, ui::Event::clicked);
  EXPECT_TRUE(order.empty());
}

TEST(TypedBindings, EachEventHoldsTheHandlerItTakes) {
  EXPECT_EQ(bindings[0].event(), ui::Event::created);
  EXPECT_EQ(bindings[0].plain_handler(), &created_first);
  EXPECT_EQ(bindings[0].mouse_handler(), nullptr);
  EXPECT_EQ(bindings[1].event(), ui::Event::left_button_down);
  EXPECT_EQ(bindings[1].plain_handler(), nullptr);
  EXPECT_EQ(bindings[1].mouse_handler(), &press0);
  EXPECT_EQ(bindings[2].event(), ui::Event::clicked);
}

// Any handler that returns false stops the press; true or no value lets it through. All
// handlers run either way.
TEST(RaiseLeftButtonDown, AnyFalseStopsThePress) {
  struct Case {
    std::optional<bool> a, b, c;
    bool goes_on;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, true},
      {true, true, true, true},
      {false, std::nullopt, true, false},  // not "the last result wins"
      {true, std::nullopt, false, false},
      {std::nullopt, false, std::nullopt, false},
  };
  window_taken = false;
  for (const Case& c : cases) {
    results[0] = c.a;
    results[1] = c.b;
    results[2] = c.c;
    order.clear();
    EXPECT_EQ(ui::core::raise_left_button_down(bindings, 1, 2, 4, [] { return true; }), c.goes_on);
    EXPECT_EQ(order, (std::vector<int>{7, 17, 27}));  // all three, with x + y + keys
  }
}

// A handler that takes the window away ends the raising: the press goes nowhere.
TEST(RaiseLeftButtonDown, AWindowTakenAwayEndsIt) {
  for (auto& r : results) r = true;
  window_taken = true;
  order.clear();
  int asked = 0;
  EXPECT_FALSE(ui::core::raise_left_button_down(bindings, 0, 0, 0, [&] { return ++asked < 2; }));
  EXPECT_EQ(order, (std::vector<int>{0, 10}));
  EXPECT_EQ(asked, 2);
  window_taken = false;
}

TEST(KeyStateMask, AddsCtrlShiftAlt) {
  for (int bits = 0; bits < 8; ++bits)
    EXPECT_EQ(ui::core::key_state_mask((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0), bits);
}

TEST(ControlIndex, FindsTheFirstRecordOfTheName) {
  constexpr ui::ControlRecord controls[] = {
      {.name = "编辑框1"}, {.name = "编辑框10"}, {.name = "编辑框1"}, {.name = ""}};
  const ui::WindowRecord window{.id = 3, .controls = controls};
  EXPECT_EQ(ui::core::control_index(window, "编辑框1"), 0u);
  EXPECT_EQ(ui::core::control_index(window, "编辑框10"), 1u);
  EXPECT_EQ(ui::core::control_index(window, ""), 3u);
  EXPECT_EQ(ui::core::control_index(window, "编辑框"), std::nullopt);
  EXPECT_EQ(ui::core::control_index(window, nullptr), std::nullopt);
}

}  // namespace
