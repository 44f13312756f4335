#pragma once
// The layer's boundary between Texts (GBK, code page 936) and the window system's UTF-16. The
// conversions name code page 936 themselves, so they hold whatever the system's ANSI code page.
//
//   ui::win32::Utf16 title = ui::win32::widen("计算");   // L"计算"
//   char* t = ui::win32::narrow(L"１２．５", 4);          // a new Text "１２．５" in GBK bytes
#include <windows.h>

#include <cstddef>

namespace ui::win32 {

inline constexpr UINT gbk_code_page = 936;

// A UTF-16 string of its own, zero-terminated; never null (L"" for the absent text).
class Utf16 {
 public:
  Utf16() noexcept = default;
  Utf16(Utf16&& other) noexcept;
  Utf16& operator=(Utf16&& other) noexcept;
  Utf16(const Utf16&) = delete;
  Utf16& operator=(const Utf16&) = delete;
  ~Utf16();

  const wchar_t* get() const noexcept { return data_ != nullptr ? data_ : L""; }
  std::size_t size() const noexcept { return size_; }

  // A zeroed buffer for `length` characters and the terminator; ends the program through the
  // fatal-error report when the memory cannot be had.
  static Utf16 with_length(std::size_t length) noexcept;
  wchar_t* data() noexcept { return data_; }
  void set_size(std::size_t size) noexcept;

 private:
  wchar_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// The Text (nullptr: empty) in UTF-16. Bytes that are no GBK character become U+FFFD or "?".
// A text that the system cannot convert at all ends the program with the layer's memory
// failure, as narrow does, rather than going on as an empty one.
Utf16 widen(const char* text) noexcept;
Utf16 widen(const char* text, std::size_t length) noexcept;

// A new Text holding `wide` in GBK (characters GBK lacks become "?", never a best-fit
// look-alike: "1²" is "1?"); nullptr when empty.
[[nodiscard]] char* narrow(const wchar_t* wide, std::size_t length) noexcept;

}  // namespace ui::win32
