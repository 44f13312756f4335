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
//
// A field keeps the text read last, so after an edit only that field is read again.
#include <cstdint>

namespace app {

// The records below are read by the page's script by layouts that the build makes from these
// definitions (src/ui/web/page/make-records.mjs, which checks each offset against the compiler's):
// every member a 32-bit integer, one of these records or an array of either.

// How the window reads one field.
struct FaceField {
  std::int32_t kind;          // calc::Reading::Kind
  std::int32_t negative;      // 1 when what is read is below zero
  std::int32_t ignored_from;  // the unit where ignored text begins; -1 unless kind ignored_text
  std::uint32_t read_as, read_as_length;  // the window's Text of the Number read
};

struct FaceText {
  std::uint32_t text, length;
};

struct FaceRecord {
  FaceField fields[3];  // amount, days, rate
  std::int32_t shown;   // calc::Figures::Shown: 0 a number, 1 an infinity, 2 not a number
  FaceText result;      // the window's return (编辑框5)
  FaceText rate_fraction;  // the rate fraction (编辑框4)
  std::int32_t exact_status;  // calc::ExactReturn::Status: 0 ok
  std::int32_t exact_field;   // calc::ExactField: the text at fault
  FaceText exact;
  std::int32_t same;  // 1 when the window's return has the exact return's value
  std::int32_t total_status;  // calc::Cents::Status: 0 ok
  FaceText total;
  std::int32_t difference_status;
  FaceText difference;  // exact less the window's
  std::int32_t rate_changed;
  FaceText rate_used;  // the rate in percent the window computes with
  FaceText terms[5];   // the window's return for 7, 30, 90, 180 and 365 days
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
