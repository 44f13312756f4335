// Tab navigation over a window's controls, without a window system.
#include "ui/core/tab_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Controls in creation order with their tab-order value, or -1 for no stop.
struct Stops {
  std::vector<std::int32_t> order;
  std::optional<std::int32_t> operator()(std::size_t i) const {
    if (order[i] < 0) return std::nullopt;
    return order[i];
  }
};

std::vector<std::size_t> walk(const Stops& stops, std::size_t from, bool forward, int steps) {
  std::vector<std::size_t> seen;
  std::size_t at = from;
  for (int i = 0; i < steps; ++i) {
    at = ui::core::next_tab_stop(stops.order.size(), at, forward, stops);
    seen.push_back(at);
  }
  return seen;
}

constexpr std::size_t none = ui::core::no_stop;

// The calculator window in creation order: five boxes and the button (0..5), then the labels.
const Stops calculator{{0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1}};

TEST(NextTabStop, WalksTheCalculatorInCreationOrderAndWraps) {
  EXPECT_EQ(walk(calculator, 0, true, 6), (std::vector<std::size_t>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(walk(calculator, 0, false, 6), (std::vector<std::size_t>{5, 4, 3, 2, 1, 0}));
}

TEST(NextTabStop, FromNoStopGoesToTheFirstOrTheLast) {
  EXPECT_EQ(ui::core::next_tab_stop(11, none, true, calculator), 0u);
  EXPECT_EQ(ui::core::next_tab_stop(11, none, false, calculator), 5u);
  // A label has the focus: it is no stop, so the same.
  EXPECT_EQ(ui::core::next_tab_stop(11, 8, true, calculator), 0u);
  EXPECT_EQ(ui::core::next_tab_stop(11, 8, false, calculator), 5u);
}

TEST(NextTabStop, OrdersByValueThenCreation) {
  const Stops mixed{{2, -1, 0, 2, 1, 0}};  // by key: 2, 5, 4, 0, 3
  EXPECT_EQ(walk(mixed, 2, true, 5), (std::vector<std::size_t>{5, 4, 0, 3, 2}));
  EXPECT_EQ(walk(mixed, 2, false, 5), (std::vector<std::size_t>{3, 0, 4, 5, 2}));
  EXPECT_EQ(ui::core::next_tab_stop(6, 1, true, mixed), 2u);
}

TEST(NextTabStop, SkipsWhatIsNoStopAndCopesWithNone) {
  const Stops one{{-1, 4, -1}};
  EXPECT_EQ(walk(one, 1, true, 2), (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(walk(one, 1, false, 2), (std::vector<std::size_t>{1, 1}));
  const Stops no_stops{{-1, -1}};
  EXPECT_EQ(ui::core::next_tab_stop(2, none, true, no_stops), none);
  EXPECT_EQ(ui::core::next_tab_stop(0, none, false, Stops{{}}), none);
}

}  // namespace
