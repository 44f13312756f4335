#pragma once
// Where a window and the line of an edit box go: the rules of placement that every layer with
// real windows follows, kept apart from any window system so that their tables run everywhere.
//
//   centred_origin(1920, 1080, 227, 255)        // {846, 412}
//   edit_text_bands(18, 13)                     // {2, 3}: 2 pixels above the line, 3 below
//   edit_height(24, 14, 2)                      // 24: high enough already
#include <cstdint>

namespace ui::core {

struct Point {
  std::int32_t x, y;
  friend constexpr bool operator==(Point, Point) = default;
};

// The outer top-left corner that centres a window of the given outer size on a screen; the
// division truncates toward zero, so a window larger than the screen starts left of / above it.
constexpr Point centred_origin(std::int32_t screen_width, std::int32_t screen_height,
                               std::int32_t width, std::int32_t height) noexcept {
  return {(screen_width - width) / 2, (screen_height - height) / 2};
}

// A single-line edit box keeps its line midway between the top and bottom of the space inside
// its border: the bands above and below are taken out of the client area. `inner_height` is the
// height inside the border, `line_height` the height of "W" in the box's font. The odd pixel
// goes to the lower band. A box too low for its line gets no bands.
struct Bands {
  std::int32_t top, bottom;
  friend constexpr bool operator==(Bands, Bands) = default;
};
constexpr Bands edit_text_bands(std::int32_t inner_height, std::int32_t line_height) noexcept {
  if (line_height <= 0 || inner_height <= line_height) return {0, 0};
  const std::int32_t spare = inner_height - line_height;
  return {spare / 2, spare - spare / 2};
}

// A single-line box lower than its font's "吴" plus the two 3-D edges is made exactly that high.
constexpr std::int32_t edit_height(std::int32_t height, std::int32_t glyph_height,
                                   std::int32_t edge_height) noexcept {
  const std::int32_t minimum = glyph_height + 2 * edge_height;
  return height < minimum ? minimum : height;
}

}  // namespace ui::core
