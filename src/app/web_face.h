#pragma once
// The page's calculator face, the face made for people beside the window: its entry points in
// the page's module (web_face.cpp) and the record through which the page reads every figure
// (calc/figures.h). The page writes a field's text as UTF-16 units into the room the module
// gives, the module reads it as the window's boxes are read (ui/web/input_text.h), and all that
// comes back is texts: ASCII, at pointer and length in the module's memory.
//
//   quenvar_face_start(0)                  // "10000": the amount's starting text in the form
//   units = quenvar_face_units(5)          // room for 5 units; the page writes u"10000" there
//   quenvar_face_read(0, 5)                // the amount; then the days (1) and the rate (2)
//   record = quenvar_face_figures()        // result "15.34", exact "15.34", total "10015.34", ...
//                                          // result_money "15.34", total_money "10,015.34"
//   a text of u"1.5万" for the amount       // person 1, plain "15000": the window's figures of
//                                          // "15000"; u"1,5": person 2, money_shown 3
//
// A field keeps the text read last, so after an edit only that field is read again.
#include <cstdint>

#include "calc/figures.h"

namespace app {

// The records below are read by the page's script by layouts that the build makes from these
// definitions (src/ui/web/page/make-records.mjs, which checks each offset against the compiler's):
// every member a 32-bit integer, one of these records or an array of either.

struct FaceText {
  std::uint32_t text, length;
};

// How the face and the window read one field. The face first reads the text as people write it
// (calc/person_text.h); the window's reading is of the plain text when it differs from the typed
// one, else of the text as typed (and of the text as typed when it cannot be read, or is empty).
struct FaceField {
  std::int32_t kind;          // calc::Reading::Outcome
  std::int32_t negative;      // 1 when what is read is below zero
  std::int32_t ignored_from;  // the unit where ignored text begins; -1 unless kind ignored_text
  std::uint32_t read_as, read_as_length;  // the window's Text of the Number read
  std::int32_t person;  // calc::PersonText::Kind: 0 used as typed, 1 read as `plain` (which
                        // differs from the typed text), 2 cannot be read, 3 empty
  FaceText plain;       // the plain text computed with (0 and 1; empty for a long text)
};

struct FaceRecord {
  FaceField fields[3];        // amount, days, rate
  std::int32_t shown;         // calc::Figures::Shown: 0 a number, 1 an infinity, 2 not a number
  FaceText result;            // the window's return (编辑框5)
  FaceText rate_fraction;     // the rate fraction (编辑框4)
  std::int32_t exact_status;  // calc::ExactReturn::Status: 0 ok
  std::int32_t exact_field;   // calc::ExactField: the text at fault
  FaceText exact;
  std::int32_t same;          // 1 when the window's return has the exact return's value
  std::int32_t total_status;  // calc::Cents::Status: 0 ok
  FaceText total;
  std::int32_t difference_status;
  FaceText difference;  // exact less the window's
  std::int32_t rate_changed;
  FaceText rate_used;                // the rate in percent the window computes with
  FaceText terms[calc::term_count];  // the window's return for calc::term_days: 7 ... 365 days
  // The figures as money, two decimals and "," every three digits ("80,000.00"), each empty
  // where it does not apply. money_shown: 0 the window's return is written as money; 1 it is a
  // number the window's 13 digits do not carry to the cent (10^11 or more): its own text is
  // shown, result_money is empty; 2 it is no number ("1.#INF", "-1.#IND"): result_money and
  // total_money are empty; 3 a field is not read (person 2 or 3): every money text is empty.
  std::int32_t money_shown;
  FaceText result_money, total_money, exact_money, exact_total_money;
  // Per term: the window's return and the amount plus it.
  FaceText term_money[calc::term_count], term_total_money[calc::term_count];
};

}  // namespace app

extern "C" {

// Room for `count` UTF-16 units, where the page writes a field's text; 0 when that much memory
// cannot be had (the field keeps its last text). An empty text needs no room.
char16_t* quenvar_face_units(std::uint32_t count);

// Reads `count` units from the room as the text of `field` (0 amount, 1 days, 2 rate).
void quenvar_face_read(std::int32_t field, std::uint32_t count);

// The figures of the texts read last (the window's starting texts before any read).
const app::FaceRecord* quenvar_face_figures();

// The starting text of `field` in the window's form ("10000", "7", "8"), GBK.
const app::FaceText* quenvar_face_start(std::int32_t field);

}  // extern "C"
