#pragma once
// The model that the number-to-text tests hold the integer code to, written out on digit
// strings: `digits` (more than `significant` of them, the first not 0) with the decimal exponent
// x of the first, rounded to `significant` digits on the next digit alone (a 5 or more rounds
// the magnitude up, so a half goes away from zero), then written in the general form: the
// exponent form ("d.ddde+XXX", three exponent digits) for x below -4 or from `significant` on,
// the fixed form otherwise, trailing zeros and a bare point trimmed.
//
//   model_general_text(false, "12345650", 6, 6) == "1.23457e+006"
//   model_general_text(true, "10000000000000", -1, 13) == "-0.1"
#include <cstdlib>
#include <string>

namespace numtext_tests {

inline std::string model_general_text(bool negative, const std::string& digits, int x,
                                      int significant) {
  const auto count = static_cast<std::size_t>(significant);
  std::string kept = digits.substr(0, count);
  if (digits[count] >= '5') {
    std::size_t i = count;
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.assign(count, '0');
      kept[0] = '1';
      ++x;
    } else {
      ++kept[i - 1];
    }
  }
  // Built by appending (GCC 12 sees overlapping copies in chains of + where there are none).
  const bool exponent_form = x < -4 || x >= significant;
  std::string text;
  if (negative) text += '-';
  if (exponent_form) {
    text.append(kept, 0, 1);
    text += '.';
    text.append(kept, 1);
  } else if (x >= 0) {
    const auto whole = static_cast<std::size_t>(x + 1);
    text.append(kept, 0, whole);
    text += '.';
    text.append(kept, whole);
  } else {
    text += "0.";
    text.append(static_cast<std::size_t>(-x - 1), '0');
    text += kept;
  }
  while (text.back() == '0') text.pop_back();  // every form has a point: trailing zeros go
  if (text.back() == '.') text.pop_back();
  if (exponent_form) {
    const int magnitude = std::abs(x);
    text += 'e';
    text += x < 0 ? '-' : '+';
    text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
  }
  return text;
}

}  // namespace numtext_tests
