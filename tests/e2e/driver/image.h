// Screen captures of the program's window and a PNG writer for them.
//
// capture_screen() copies a rectangle of the screen (what a person sees, other windows and all)
// with BitBlt from the screen DC into 0x00RRGGBB pixels. capture_stable() repeats the capture
// until two in a row, 50 ms apart, are equal (bounded), so that a check never looks at a half
// painted window. write_png() stores 8-bit RGB without compression (stored deflate blocks):
//
//     e2e::Image shot = e2e::capture_stable(window_rect);
//     std::uint32_t face = shot.at(10, 10);           // 0x00F0F0F0 for a light grey
//     e2e::write_png(L"Z:\\build\\e2e\\shot.png", shot);
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row by row from the top, 0x00RRGGBB

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  bool operator==(const Image&) const = default;
};

// 0x00RRGGBB from a COLORREF (0x00BBGGRR).
constexpr std::uint32_t rgb_of(COLORREF c) noexcept {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Brightness 0..255 (the mean of the three channels).
constexpr int brightness(std::uint32_t rgb) noexcept {
  return static_cast<int>(((rgb >> 16) & 0xFFu) + ((rgb >> 8) & 0xFFu) + (rgb & 0xFFu)) / 3;
}

Image capture_screen(const RECT& screen_rect);
Image capture_stable(const RECT& screen_rect);

// False when the file cannot be written.
bool write_png(const std::wstring& path, const Image& image);

}  // namespace e2e
