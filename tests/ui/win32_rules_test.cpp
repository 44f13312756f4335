// The Win32 layer's platform-free rules: placement, edit bands, key mask, Tab navigation, the
// exit list and the fatal-error texts.
#include "ui/win32/rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ui::win32::Bands;
using ui::win32::Point;

TEST(CentredOrigin, TruncatesTowardZeroOnEveryScreen) {
  struct Case {
    std::int32_t screen_w, screen_h, w, h;
    Point expected;
  };
  const Case cases[] = {
      {1920, 1080, 227, 255, {846, 412}},
      {1024, 768, 227, 255, {398, 256}},
      {1366, 768, 227, 255, {569, 256}},  // 1139 / 2 and 513 / 2: odd remainders dropped
      {227, 255, 227, 255, {0, 0}},
      {200, 250, 227, 255, {-13, -2}},  // -27 / 2 and -5 / 2 truncate toward zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::win32::centred_origin(c.screen_w, c.screen_h, c.w, c.h), c.expected)
        << c.screen_w << "x" << c.screen_h;
}

TEST(EditTextBands, CentreTheLineWithTheOddPixelBelow) {
  struct Case {
    std::int32_t inner, line;
    Bands expected;
  };
  const Case cases[] = {
      {20, 14, {3, 3}},
      {20, 13, {3, 4}},
      {108, 14, {47, 47}},  // the tall off-screen box
      {15, 14, {0, 1}},
      {14, 14, {0, 0}},  // exactly one line: no bands
      {10, 14, {0, 0}},  // lower than its line
      {20, 0, {0, 0}},   // no font measured
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::win32::edit_text_bands(c.inner, c.line), c.expected)
        << c.inner << " / " << c.line;
}

TEST(EditHeight, RaisesOnlyBoxesLowerThanGlyphAndEdges) {
  struct Case {
    std::int32_t height, glyph, edge, expected;
  };
  const Case cases[] = {
      {24, 14, 2, 24}, {18, 14, 2, 18}, {17, 14, 2, 18}, {0, 16, 2, 20}, {-5, 12, 2, 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::win32::edit_height(c.height, c.glyph, c.edge), c.expected) << c.height;
}

TEST(KeyStateMask, AddsCtrlShiftAlt) {
  for (int bits = 0; bits < 8; ++bits)
    EXPECT_EQ(ui::win32::key_state_mask((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0), bits);
}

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
    at = ui::win32::next_tab_stop(stops.order.size(), at, forward, stops);
    seen.push_back(at);
  }
  return seen;
}

constexpr std::size_t none = ui::win32::no_stop;

// The calculator window in creation order: five boxes and the button (0..5), then the labels.
const Stops calculator{{0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1}};

TEST(NextTabStop, WalksTheCalculatorInCreationOrderAndWraps) {
  EXPECT_EQ(walk(calculator, 0, true, 6), (std::vector<std::size_t>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(walk(calculator, 0, false, 6), (std::vector<std::size_t>{5, 4, 3, 2, 1, 0}));
}

TEST(NextTabStop, FromNoStopGoesToTheFirstOrTheLast) {
  EXPECT_EQ(ui::win32::next_tab_stop(11, none, true, calculator), 0u);
  EXPECT_EQ(ui::win32::next_tab_stop(11, none, false, calculator), 5u);
  // A label has the focus: it is no stop, so the same.
  EXPECT_EQ(ui::win32::next_tab_stop(11, 8, true, calculator), 0u);
  EXPECT_EQ(ui::win32::next_tab_stop(11, 8, false, calculator), 5u);
}

TEST(NextTabStop, OrdersByValueThenCreation) {
  const Stops mixed{{2, -1, 0, 2, 1, 0}};  // by key: 2, 5, 4, 0, 3
  EXPECT_EQ(walk(mixed, 2, true, 5), (std::vector<std::size_t>{5, 4, 0, 3, 2}));
  EXPECT_EQ(walk(mixed, 2, false, 5), (std::vector<std::size_t>{3, 0, 4, 5, 2}));
  EXPECT_EQ(ui::win32::next_tab_stop(6, 1, true, mixed), 2u);
}

TEST(NextTabStop, SkipsWhatIsNoStopAndCopesWithNone) {
  const Stops one{{-1, 4, -1}};
  EXPECT_EQ(walk(one, 1, true, 2), (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(walk(one, 1, false, 2), (std::vector<std::size_t>{1, 1}));
  const Stops no_stops{{-1, -1}};
  EXPECT_EQ(ui::win32::next_tab_stop(2, none, true, no_stops), none);
  EXPECT_EQ(ui::win32::next_tab_stop(0, none, false, Stops{{}}), none);
}

std::vector<int> ran;
void first() { ran.push_back(1); }
void second() { ran.push_back(2); }
void third() { ran.push_back(3); }

TEST(ExitList, RunsEachRoutineOnceInOrderOfRegistration) {
  ran.clear();
  ui::win32::ExitList list;
  EXPECT_TRUE(list.add(&second));
  EXPECT_TRUE(list.add(&first));
  EXPECT_TRUE(list.add(&second));  // already there
  EXPECT_TRUE(list.add(&third));
  EXPECT_FALSE(list.add(nullptr));
  EXPECT_EQ(list.size(), 3u);
  list.run();
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 3}));
  list.run();  // emptied by the first run
  EXPECT_EQ(ran, (std::vector<int>{2, 1, 3}));
}

TEST(ExitList, ClearedListRunsNothing) {
  ran.clear();
  ui::win32::ExitList list;
  list.add(&first);
  list.clear();
  list.run();
  EXPECT_TRUE(ran.empty());
}

std::string report(std::int32_t code, const char* message, std::size_t room = 256) {
  std::vector<char> buffer(room, '#');
  const std::size_t n = ui::win32::fatal_report_text(buffer, code, message);
  EXPECT_EQ(std::strlen(buffer.data()), n);
  return std::string(buffer.data(), n);
}

TEST(FatalReportText, HasTheCodeLineOnlyForANonzeroCode) {
  struct Case {
    std::int32_t code;
    const char* message;
    const char* expected;
  };
  const Case cases[] = {
      {0, "载入启动窗口失败", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"},
      {5, "x", "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：x\r\n"},
      {-2147483647 - 1, nullptr, "运行时出错!\r\n\r\n错误代码：-2147483648\r\n\r\n"},
      {0, "", "运行时出错!\r\n\r\n"},
      {0, nullptr, "运行时出错!\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(report(c.code, c.message), c.expected) << c.code;
}

TEST(FatalReportText, IsCutShortButTerminatedInASmallBuffer) {
  EXPECT_EQ(report(0, "x", 5), "运行");  // GBK: two bytes a character, four fit
  EXPECT_EQ(report(0, "x", 1), "");
  std::array<char, 0> nothing{};
  EXPECT_EQ(ui::win32::fatal_report_text(nothing, 0, "x"), 0u);
}

TEST(OutOfMemoryMessage, NamesTheByteCountInFull) {
  struct Case {
    std::size_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {1000, "分配 1000 字节内存失败!"},
      {0, "分配 0 字节内存失败!"},
      {4294967295u, "分配 4294967295 字节内存失败!"},  // never shown as -1
  };
  for (const Case& c : cases) {
    char buffer[64];
    const std::size_t n = ui::win32::out_of_memory_message(buffer, c.bytes);
    EXPECT_EQ(std::string(buffer, n), c.expected);
  }
  // The whole report for 1000 bytes, as the user sees it.
  char message[64];
  ui::win32::out_of_memory_message(message, 1000);
  EXPECT_EQ(report(0, message), "运行时出错!\r\n\r\n错误信息：分配 1000 字节内存失败!\r\n");
}

}  // namespace
