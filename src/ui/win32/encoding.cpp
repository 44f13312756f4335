#include "ui/win32/encoding.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "numtext/text.h"
#include "ui/win32/heap.h"
#include "ui/win32/program.h"

namespace ui::win32 {
namespace {

// The conversion functions count in int; a Text longer than that cannot come from a control.
int clamp_length(std::size_t length) noexcept {
  return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

}  // namespace

Utf16::Utf16(Utf16&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Utf16& Utf16::operator=(Utf16&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

Utf16::~Utf16() { std::free(data_); }

Utf16 Utf16::with_length(std::size_t length) noexcept {
  Utf16 wide;
  if (length >= (static_cast<std::size_t>(-1) / sizeof(wchar_t)) - 1) out_of_memory(length);
  const std::size_t bytes = (length + 1) * sizeof(wchar_t);
  wide.data_ = static_cast<wchar_t*>(allocate(bytes));
  std::memset(wide.data_, 0, bytes);
  return wide;
}

void Utf16::set_size(std::size_t size) noexcept {
  size_ = size;
  if (data_ != nullptr) data_[size] = L'\0';
}

Utf16 widen(const char* text) noexcept {
  return widen(text, text != nullptr ? std::strlen(text) : 0);
}

Utf16 widen(const char* text, std::size_t length) noexcept {
  if (text == nullptr || length == 0) return Utf16{};
  const int bytes = clamp_length(length);
  // GBK never needs more UTF-16 units than bytes, so one pass into a buffer of that size will do.
  Utf16 wide = Utf16::with_length(static_cast<std::size_t>(bytes));
  const int written = MultiByteToWideChar(gbk_code_page, 0, text, bytes, wide.data(), bytes);
  // A text that cannot be converted would go on as an empty one: the layer's memory failure.
  if (written <= 0) out_of_memory((static_cast<std::size_t>(bytes) + 1) * sizeof(wchar_t));
  wide.set_size(static_cast<std::size_t>(written));
  return wide;
}

// No best-fit mapping: a character that GBK lacks becomes the code page's default character
// "?", which ends a number, and never a look-alike that would be read as a digit, a sign or an
// exponent letter ("1²" as "12", "1Ð5" as "1D5").
constexpr DWORD narrow_flags = WC_NO_BEST_FIT_CHARS;

char* narrow(const wchar_t* wide, std::size_t length) noexcept {
  if (wide == nullptr || length == 0) return nullptr;
  const int units = clamp_length(length);
  // A text that cannot be converted would read as an empty one, 0: the layer's memory failure,
  // with the most bytes its GBK form can take.
  const int bytes =
      WideCharToMultiByte(gbk_code_page, narrow_flags, wide, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) out_of_memory(static_cast<std::size_t>(units) * 2 + 1);
  char* text = numtext::allocate_text(static_cast<std::size_t>(bytes) + 1);
  const int written =
      WideCharToMultiByte(gbk_code_page, narrow_flags, wide, units, text, bytes, nullptr, nullptr);
  if (written <= 0) out_of_memory(static_cast<std::size_t>(bytes) + 1);
  text[written] = '\0';
  return text;
}

}  // namespace ui::win32
