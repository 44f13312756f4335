#include "cli/quick_line.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "calc/exact_return.h"
#include "cli/words.h"
#include "numtext/number_to_text.h"

namespace cli {
namespace {

// In each word the bytes that are 0 or above 0x7F, and the tabs, so that the tabs' places,
// which differ from line to line, cost no branch each.
constexpr std::uint64_t not_plain(std::uint64_t w) noexcept {
  return zero_bytes(w) | (w & high_bits);
}
constexpr std::uint64_t tab_bytes(std::uint64_t w) noexcept { return bytes_equal(w, '\t'); }

}  // namespace

PlainTabs plain_tabs(std::string_view line) noexcept {
  const std::size_t n = line.size();
  if (n > 3 * plain_text_max + 2) return {};
  std::size_t tabs[3] = {};  // a third one only says that there are too many
  std::size_t count = 0;
  const auto take_tabs = [&](std::uint64_t mask, std::size_t at) noexcept {
    for (; mask != 0 && count < 3; mask &= mask - 1)
      tabs[count++] = at + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  };
  if (std::endian::native == std::endian::little && n >= 8) {
    std::uint64_t bad = 0;
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, line.data() + i, 8);
      bad |= not_plain(w);
      take_tabs(tab_bytes(w), i);
    }
    if (i != n) {  // the last word ends at the line's end; its first bytes are checked already
      std::uint64_t w;
      std::memcpy(&w, line.data() + n - 8, 8);
      const std::uint64_t unseen = ~std::uint64_t{0} << (8 * (8 - (n - i)));
      bad |= not_plain(w) & unseen;
      take_tabs(tab_bytes(w) & unseen, n - 8);
    }
    if (bad != 0) return {};
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c - 1u >= 0x7Fu) return {};  // 0x00, or 0x80 and above
      if (c == '\t' && count < 3) tabs[count++] = i;
    }
  }
  // The texts' lengths: tabs[0], tabs[1] - tabs[0] - 1 and n - tabs[1] - 1.
  if (count != 2 || tabs[0] > plain_text_max || tabs[1] - tabs[0] > plain_text_max + 1 ||
      n - tabs[1] > plain_text_max + 1) {
    return {};
  }
  return {tabs[0], tabs[1]};
}

QuickLine::QuickLine() noexcept : rate_fraction_(calc::rate_fraction("")) {}

void QuickLine::append_calculate(std::string_view amount, std::string_view days,
                                 std::string_view rate, char separator, std::string& out) {
  if (rate.size() != rate_length_ ||
      std::memcmp(rate.data(), rate_text_.data(), rate.size()) != 0) {
    rate_fraction_ = calc::rate_fraction(rate);
    std::memcpy(rate_text_.data(), rate.data(), rate.size());
    rate_length_ = rate.size();
  }
  // The Texts are written where they go in the output, without a copy between: bytes just
  // stored and loaded again at once in other widths would wait for the stores.
  const std::size_t at = out.size();
  const std::size_t fraction_length = rate_fraction_.length;
  out.append(sizeof rate_fraction_.text + 1 + numtext::max_text_length + 1, '\0');
  char* const written = out.data() + at;
  std::memcpy(written, rate_fraction_.text, sizeof rate_fraction_.text);
  written[fraction_length] = separator;
  const std::size_t result_length =
      calc::write_shown_return(amount, days, rate_fraction_, written + fraction_length + 1);
  out.resize(at + fraction_length + 1 + result_length);
}

bool QuickLine::append_exact(const PlainFields& fields, std::string& out) {
  const std::string_view(&texts)[3] = fields.texts;
  const calc::ExactReturn exact = calc::exact_return(texts[0], texts[1], texts[2]);
  if (exact.status != calc::ExactReturn::Status::ok) return false;
  const calc::WindowReturn shown = calc::window_return(texts[0], texts[1], texts[2]);
  out += shown.result_view();
  out += '\t';
  out += exact.view();
  out += calc::same_value(shown.result_view(), exact) ? "\t=" : "\t!=";
  return true;
}

}  // namespace cli
