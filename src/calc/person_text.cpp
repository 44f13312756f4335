#include "calc/person_text.h"

namespace calc {
namespace {

// The units read as one byte each: ASCII as it is, the full-width forms and the ideographic
// space as the window folds them, and the few other characters of the rules as marks above
// 0x80. Every other unit is `other`, which no rule takes.
constexpr unsigned char spacer = 0x81;  // no-break or thin space: a group separator or white space
constexpr unsigned char yen = 0x82;     // ¥ ￥
constexpr unsigned char yuan = 0x83;    // 元
constexpr unsigned char day = 0x84;     // 天
constexpr unsigned char wan = 0x85;     // 万
constexpr unsigned char yi = 0x86;      // 亿
constexpr unsigned char other = 0xFF;

constexpr unsigned char folded(char16_t unit) noexcept {
  if (unit < 0x80) return static_cast<unsigned char>(unit);
  if (unit >= 0xFF01 && unit <= 0xFF5E && unit != 0xFF04)
    return static_cast<unsigned char>(unit - 0xFEE0);
  switch (unit) {
    case 0x3000: return ' ';
    case 0x00A0:
    case 0x2009: return spacer;
    case 0x00A5:
    case 0xFFE5: return yen;
    case 0x5143: return yuan;
    case 0x5929: return day;
    case 0x4E07: return wan;
    case 0x4EBF: return yi;
    default: return other;
  }
}

// White space as the window skips it (09..0D, 20 and the ideographic space).
constexpr bool window_space(char16_t unit) noexcept {
  return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D) || unit == 0x3000;
}

constexpr bool space(unsigned char c) noexcept {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == spacer;
}

constexpr bool digit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }

// The separators of one kind: commas, apostrophes, spaces of any of the three widths.
constexpr int separator_kind(unsigned char c) noexcept {
  if (c == ',') return 1;
  if (c == '\'') return 2;
  if (c == ' ' || c == spacer) return 3;
  return 0;
}

constexpr unsigned char upper(unsigned char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

struct Reader {
  const unsigned char* s;
  std::size_t n;
  std::size_t i = 0;

  [[nodiscard]] unsigned char at(std::size_t k) const noexcept { return k < n ? s[k] : 0; }
  void skip_space() noexcept {
    while (i < n && space(s[i])) ++i;
  }
  // A currency mark at i: its length, or 0.
  [[nodiscard]] std::size_t currency() const noexcept {
    if (at(i) == yen || at(i) == yuan) return 1;
    const unsigned char a = upper(at(i)), b = upper(at(i + 1)), c = upper(at(i + 2));
    if ((a == 'R' && b == 'M' && c == 'B') || (a == 'C' && b == 'N' && c == 'Y')) return 3;
    return 0;
  }
};

struct Out {
  char* text;
  std::size_t length = 0;
  void put(char c) noexcept { text[length++] = c; }
};

PersonText with_kind(PersonText::Kind kind) noexcept {
  PersonText p;
  p.kind = kind;
  return p;
}

}  // namespace

PersonText read_person_text(std::u16string_view units, PersonField field) noexcept {
  using Kind = PersonText::Kind;
  // The text ends at its first zero unit, as the window's does. Only the first
  // person_text_bound units after the white space before it are looked at: a text with more
  // than white space after them is long, and goes to the window's reading as it is, which
  // streams it; so a long paste is read here up to its bound at most.
  const std::size_t size = units.size();
  std::size_t begin = 0;
  while (begin < size && units[begin] != 0 && space(folded(units[begin]))) ++begin;
  const std::size_t limit = size - begin > person_text_bound ? begin + person_text_bound : size;
  std::size_t end = begin;
  while (end < limit && units[end] != 0) ++end;
  std::size_t text_end = end;  // the first zero unit, or the size
  if (end == limit) {
    while (text_end < size && units[text_end] != 0 && space(folded(units[text_end]))) ++text_end;
    if (text_end < size && units[text_end] != 0) return with_kind(Kind::as_typed);
  }
  units = units.substr(0, text_end);
  while (end > begin && space(folded(units[end - 1]))) --end;
  if (begin == end) return with_kind(Kind::empty);

  unsigned char s[person_text_bound];
  const std::size_t n = end - begin;
  for (std::size_t k = 0; k < n; ++k) s[k] = folded(units[begin + k]);
  Reader r{s, n};

  // [sign] [currency] [sign], then the number.
  char sign = 0;
  bool currency_seen = false;
  if (r.at(r.i) == '+' || r.at(r.i) == '-') sign = static_cast<char>(s[r.i++]);
  if (field == PersonField::amount) {
    if (const std::size_t c = r.currency()) {
      r.i += c;
      currency_seen = true;
      r.skip_space();
      if (sign == 0 && (r.at(r.i) == '+' || r.at(r.i) == '-')) sign = static_cast<char>(s[r.i++]);
    }
  }

  // The whole part: digits, or groups of three after a first group of one to three digits.
  const std::size_t whole_begin = r.i;
  while (digit(r.at(r.i))) ++r.i;
  const std::size_t first_group = r.i - whole_begin;
  int kind = 0;
  // A first group that begins with 0 is no group ("0,500" is not 500).
  const bool can_group = first_group >= 1 && first_group <= 3 && s[whole_begin] != '0';
  while (can_group) {
    const int k = separator_kind(r.at(r.i));
    if (k == 0 || (kind != 0 && k != kind)) break;
    std::size_t d = r.i + 1;
    while (digit(r.at(d))) ++d;
    if (d - (r.i + 1) != 3) break;  // not a group of three: what follows decides
    kind = k;
    r.i = d;
  }
  const std::size_t whole_end = r.i;
  std::size_t fraction_begin = r.i, fraction_end = r.i;
  bool point = false;
  if (r.at(r.i) == '.') {
    point = true;
    fraction_begin = ++r.i;
    while (digit(r.at(r.i))) ++r.i;
    fraction_end = r.i;
  }
  if (whole_end == whole_begin && fraction_end == fraction_begin)
    return with_kind(Kind::unreadable);
  std::size_t exponent_begin = r.i, exponent_end = r.i;
  {
    const unsigned char e = r.at(r.i);
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
      std::size_t d = r.i + 1;
      if (r.at(d) == '+' || r.at(d) == '-') ++d;
      const std::size_t digits_begin = d;
      while (digit(r.at(d))) ++d;
      if (d == digits_begin) return with_kind(Kind::unreadable);
      r.i = exponent_end = d;
    }
  }

  // [万 | 亿] [the field's mark], spaces between allowed, and nothing after.
  r.skip_space();
  int shift = 0;
  if (r.at(r.i) == wan || r.at(r.i) == yi) {
    if (exponent_end != exponent_begin) return with_kind(Kind::unreadable);
    shift = r.at(r.i) == wan ? 4 : 8;
    ++r.i;
    r.skip_space();
  }
  switch (field) {
    case PersonField::amount:
      if (const std::size_t c = r.currency(); c != 0 && !currency_seen) r.i += c;
      break;
    case PersonField::days:
      if (r.at(r.i) == day) ++r.i;
      break;
    case PersonField::rate:
      if (r.at(r.i) == '%') ++r.i;
      break;
  }
  r.skip_space();
  if (r.i != n) return with_kind(Kind::unreadable);

  PersonText p;
  p.kind = Kind::read_as;
  Out out{p.text};
  if (sign != 0) out.put(sign);
  if (shift == 0) {
    for (std::size_t k = whole_begin; k < whole_end; ++k)
      if (digit(s[k])) out.put(static_cast<char>(s[k]));
    if (point) out.put('.');
    for (std::size_t k = fraction_begin; k < fraction_end; ++k) out.put(static_cast<char>(s[k]));
    for (std::size_t k = exponent_begin; k < exponent_end; ++k) out.put(static_cast<char>(s[k]));
  } else {
    // The digits with the point moved `shift` places right; zeros before the first digit of
    // the whole part and after the last of the fraction are left out.
    char d[person_text_bound + 8];
    std::size_t count = 0, whole = 0;
    for (std::size_t k = whole_begin; k < whole_end; ++k)
      if (digit(s[k])) d[count++] = static_cast<char>(s[k]), ++whole;
    for (std::size_t k = fraction_begin; k < fraction_end; ++k)
      d[count++] = static_cast<char>(s[k]);
    whole += static_cast<std::size_t>(shift);
    while (count < whole) d[count++] = '0';
    std::size_t first = 0;
    while (first + 1 < whole && d[first] == '0') ++first;
    std::size_t last = count;
    while (last > whole && d[last - 1] == '0') --last;
    for (std::size_t k = first; k < whole; ++k) out.put(d[k]);
    if (last > whole) {
      out.put('.');
      for (std::size_t k = whole; k < last; ++k) out.put(d[k]);
    }
  }
  p.length = out.length;
  p.text[p.length] = '\0';

  // Used as typed when the text, the window's white space around it aside, is this text.
  std::size_t typed_begin = 0, typed_end = units.size();
  while (typed_begin < typed_end && window_space(units[typed_begin])) ++typed_begin;
  while (typed_end > typed_begin && window_space(units[typed_end - 1])) --typed_end;
  if (typed_end - typed_begin == p.length) {
    bool same = true;
    for (std::size_t k = 0; k < p.length && same; ++k)
      same = units[typed_begin + k] == static_cast<unsigned char>(p.text[k]);
    if (same) p.kind = Kind::as_typed;
  }
  return p;
}

}  // namespace calc
