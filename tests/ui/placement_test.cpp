// Placement without a window system: the centred window, the edit box's text bands and height.
#include "ui/core/placement.h"

#include <gtest/gtest.h>

namespace {

using ui::core::Bands;
using ui::core::Point;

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
    EXPECT_EQ(ui::core::centred_origin(c.screen_w, c.screen_h, c.w, c.h), c.expected)
        << c.screen_w << "x" << c.screen_h;
}

TEST(EditTextBands, CentreTheLineWithTheOddPixelBelow) {
  struct Case {
    std::int32_t inner, line;
    Bands expected;
  };
  const Case cases[] = {
      {20, 14, {3, 3}}, {20, 13, {3, 4}}, {108, 14, {47, 47}},  // the tall off-screen box
      {15, 14, {0, 1}}, {14, 14, {0, 0}},                       // exactly one line: no bands
      {10, 14, {0, 0}},                                         // lower than its line
      {20, 0, {0, 0}},                                          // no font measured
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::core::edit_text_bands(c.inner, c.line), c.expected) << c.inner << " / " << c.line;
}

TEST(EditHeight, RaisesOnlyBoxesLowerThanGlyphAndEdges) {
  struct Case {
    std::int32_t height, glyph, edge, expected;
  };
  const Case cases[] = {
      {24, 14, 2, 24}, {18, 14, 2, 18}, {17, 14, 2, 18}, {0, 16, 2, 20}, {-5, 12, 2, 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::core::edit_height(c.height, c.glyph, c.edge), c.expected) << c.height;
}

}  // namespace
