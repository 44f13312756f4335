#pragma once
// The number grammar as one table of cases, which every scanner of numtext runs
// (grammar_test.cpp): the folding scan and the single-byte scan of scan_number
// (numtext/detail/scanner.h) over both text readers, ScanStream and ExactScanStream
// (numtext/scan_stream.h) fed whole and a byte at a time, and scan_exact_decimal
// (numtext/exact_decimal.h).
//
//   [white space] [+-] digits ["." digits] | "." digits, then [EeDd][+-]digits if digits follow
//   the letter; full-width GBK forms read as their single bytes; a zero byte ends the text.
//
// Each case gives the value ±digits × 10^x as the scans find it (digits without leading or
// trailing zeros, "" for zero), once with the written exponent held at ±5201 past 5200, as
// scan_number holds it (x), and once unheld, as the exact scan keeps it (exact_x), and where
// the number ends (end, white space included; 0 without a number). A text without a number
// gives no digits, whatever its sign.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace test_support {

struct GrammarCase {
  std::string_view text;
  bool has_digits;
  bool negative;
  std::string_view digits;
  std::int64_t x;
  std::int64_t exact_x;
  std::size_t end;
};

using namespace std::string_view_literals;

inline constexpr GrammarCase grammar_cases[] = {
    // No number.
    {""sv, false, false, ""sv, 0, 0, 0},
    {" "sv, false, false, ""sv, 0, 0, 0},
    {"abc"sv, false, false, ""sv, 0, 0, 0},
    {"."sv, false, false, ""sv, 0, 0, 0},
    {"-"sv, false, false, ""sv, 0, 0, 0},
    {"--1"sv, false, false, ""sv, 0, 0, 0},
    {"+-1"sv, false, false, ""sv, 0, 0, 0},
    {".e1"sv, false, false, ""sv, 0, 0, 0},
    {"e5"sv, false, false, ""sv, 0, 0, 0},
    {"inf"sv, false, false, ""sv, 0, 0, 0},
    {"nan"sv, false, false, ""sv, 0, 0, 0},
    {"\xD4\xBC"
     "8"sv,
     false, false, ""sv, 0, 0, 0},  // a character with no single-byte form
    {"\0"
     "8"sv,
     false, false, ""sv, 0, 0, 0},  // the zero byte ends the text
    // Digits, the point, the sign, white space.
    {"10000"sv, true, false, "1"sv, 4, 4, 5},
    {" 8"sv, true, false, "8"sv, 0, 0, 2},
    {"\t\n\v\f\r8"sv, true, false, "8"sv, 0, 0, 6},
    {"12.5"sv, true, false, "125"sv, -1, -1, 4},
    {"-3"sv, true, true, "3"sv, 0, 0, 2},
    {"+.5"sv, true, false, "5"sv, -1, -1, 3},
    {".5e1"sv, true, false, "5"sv, 0, 0, 4},
    {"5."sv, true, false, "5"sv, 0, 0, 2},
    {"0005"sv, true, false, "5"sv, 0, 0, 4},
    {"0.075"sv, true, false, "75"sv, -3, -3, 5},
    {"  -12.50e1"sv, true, true, "125"sv, 0, 0, 10},
    {"9007199254740993"sv, true, false, "9007199254740993"sv, 0, 0, 16},
    {"1234567890123456789"sv, true, false, "1234567890123456789"sv, 0, 0, 19},
    // Where the number stops.
    {"1,000"sv, true, false, "1"sv, 0, 0, 1},
    {"1 000"sv, true, false, "1"sv, 0, 0, 1},
    {"1.2.3"sv, true, false, "12"sv, -1, -1, 3},
    {"5+3"sv, true, false, "5"sv, 0, 0, 1},
    {"12abc"sv, true, false, "12"sv, 0, 0, 2},
    {"100元"sv, true, false, "1"sv, 2, 2, 3},
    {"0x10"sv, true, false, ""sv, 0, 0, 1},
    {"1\0"
     "2"sv,
     true, false, "1"sv, 0, 0, 1},
    {"1\xA3"sv, true, false, "1"sv, 0, 0, 1},  // a lead byte alone at the end is dropped
    {"1\xD4\xBC"
     "2"sv,
     true, false, "1"sv, 0, 0, 1},
    // Zeros.
    {"0e5"sv, true, false, ""sv, 0, 0, 3},
    {"-0"sv, true, true, ""sv, 0, 0, 2},
    {"-0.0"sv, true, true, ""sv, 0, 0, 4},
    {"-0e99999"sv, true, true, ""sv, 0, 0, 8},
    // The exponent: its letters, its sign, letters without digits.
    {"1e3"sv, true, false, "1"sv, 3, 3, 3},
    {"1E3"sv, true, false, "1"sv, 3, 3, 3},
    {"1d3"sv, true, false, "1"sv, 3, 3, 3},
    {"1D-3"sv, true, false, "1"sv, -3, -3, 4},
    {"5.e2"sv, true, false, "5"sv, 2, 2, 4},
    {"1e5.5"sv, true, false, "1"sv, 5, 5, 3},
    {"1e0005"sv, true, false, "1"sv, 5, 5, 6},
    {"1e"sv, true, false, "1"sv, 0, 0, 1},
    {"1e+"sv, true, false, "1"sv, 0, 0, 1},
    {"1e-x"sv, true, false, "1"sv, 0, 0, 1},
    // The bound: written exponents past 5200 held at 5201 and added to the digits' own.
    {"1e5200"sv, true, false, "1"sv, 5200, 5200, 6},
    {"1e5201"sv, true, false, "1"sv, 5201, 5201, 6},
    {"1e5202"sv, true, false, "1"sv, 5201, 5202, 6},
    {"1e99999"sv, true, false, "1"sv, 5201, 99999, 7},
    {"-1e-99999"sv, true, true, "1"sv, -5201, -99999, 9},
    {"0.0001e5204"sv, true, false, "1"sv, 5197, 5200, 11},
    {"1000e-5202"sv, true, false, "1"sv, -5198, -5199, 10},
    // Full-width forms.
    {"１００００"sv, true, false, "1"sv, 4, 4, 10},
    {"　８％"sv, true, false, "8"sv, 0, 0, 4},
    {"１２．５"sv, true, false, "125"sv, -1, -1, 8},
    {"－３"sv, true, true, "3"sv, 0, 0, 4},
    {"＋．５"sv, true, false, "5"sv, -1, -1, 6},
    {"１ｅ３"sv, true, false, "1"sv, 3, 3, 6},
    {"１Ｄ＋３"sv, true, false, "1"sv, 3, 3, 8},
    {"1\xA3\xB0"sv, true, false, "1"sv, 1, 1, 3},
    {"12\xA3\xAE"
     "5"sv,
     true, false, "125"sv, -1, -1, 5},
};

}  // namespace test_support
