#pragma once
// The texts of the layer's fatal-error report, the same in every layer: its messages, the
// report's text around a message, and the message of memory that cannot be had.
//
//   fatal_report_text(buffer, 0, "x")           // "运行时出错!\r\n\r\n错误信息：x\r\n"
//   out_of_memory_message(buffer, 1000)         // "分配 1000 字节内存失败!"
#include <cstddef>
#include <cstdint>
#include <span>

namespace ui::core {

// The messages of the layer's own failures.
inline constexpr const char* window_not_loaded =
    "未载入欲访问窗口组件所在的窗口";                                  // no such window
inline constexpr const char* control_not_loaded = "指定窗口尚未载入";  // no such control (any more)
inline constexpr const char* start_window_failed = "载入启动窗口失败";  // a window not built
inline constexpr const char* no_exit_routine = "欲注册的退出例程为空";  // a null exit routine

namespace detail {
constexpr std::size_t append(std::span<char> out, std::size_t at, const char* text) noexcept {
  if (text == nullptr) return at;
  for (; *text != '\0' && at + 1 < out.size(); ++text) out[at++] = *text;
  return at;
}
constexpr std::size_t append_decimal(std::span<char> out, std::size_t at,
                                     std::int64_t value) noexcept {
  char digits[24]{};
  std::size_t n = 0;
  const bool negative = value < 0;
  // Work on the magnitude as unsigned, so that the most negative value is no special case.
  std::uint64_t magnitude =
      negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[n++] = '-';
  while (n != 0 && at + 1 < out.size()) out[at++] = digits[--n];
  return at;
}
}  // namespace detail

// The text of the fatal-error report, as a Text in `out` (always terminated; cut short when the
// buffer is too small). A code line only for a nonzero code, a message line only for a message.
// Returns the length written.
constexpr std::size_t fatal_report_text(std::span<char> out, std::int32_t code,
                                        const char* message) noexcept {
  if (out.empty()) return 0;
  std::size_t at = detail::append(out, 0, "运行时出错!\r\n\r\n");
  if (code != 0) {
    at = detail::append(out, at, "错误代码：");
    at = detail::append_decimal(out, at, code);
    at = detail::append(out, at, "\r\n\r\n");
  }
  if (message != nullptr && *message != '\0') {
    at = detail::append(out, at, "错误信息：");
    at = detail::append(out, at, message);
    at = detail::append(out, at, "\r\n");
  }
  out[at] = '\0';
  return at;
}

// The message of an allocation that failed: "分配 1000 字节内存失败!" for 1000 bytes. The count
// is written in full, never as a negative number, however large it is.
constexpr std::size_t out_of_memory_message(std::span<char> out, std::size_t bytes) noexcept {
  if (out.empty()) return 0;
  std::size_t at = detail::append(out, 0, "分配 ");
  // Passed on as a signed 64-bit value with its top bit cleared, which changes no count that can
  // arise: no target here asks for 2^63 bytes or more.
  at = detail::append_decimal(out, at, static_cast<std::int64_t>(bytes & 0x7FFFFFFFFFFFFFFFu));
  at = detail::append(out, at, " 字节内存失败!");
  out[at] = '\0';
  return at;
}

}  // namespace ui::core
