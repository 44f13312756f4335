// The calculator face's entry points in the page's module (app/web_face.h): each field's text
// read from the page's UTF-16 as the window's boxes read theirs, and the figures of the three.
#include "app/web_face.h"

#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "calc/calculator_fields.h"
#include "calc/figures.h"
#include "calc/person_text.h"
#include "form/calculator_form.h"
#include "ui/core/controls.h"
#include "ui/web/input_text.h"

namespace app {
namespace {

constexpr int field_count = 3;
constexpr const ui::ControlRef* field_boxes[field_count] = {&calc::amount_box, &calc::days_box,
                                                            &calc::rate_box};

const char* start_text(int field) noexcept {
  const ui::WindowRecord& form = form::calculator_form();
  const auto index = ui::core::control_index(form, field_boxes[field]->control);
  const char* text = index ? form.controls[*index].text : nullptr;
  return text != nullptr ? text : "";
}

struct Face {
  bool started = false;
  calc::Input inputs[field_count];
  std::int32_t ignored_from[field_count] = {-1, -1, -1};
  calc::PersonText person[field_count];
  char16_t* units = nullptr;  // the room the page writes a text into
  std::size_t room = 0;
  calc::Figures figures;
  calc::Money money[4 + 2 * calc::term_count];
  FaceRecord record{};
  FaceText start{};
};

Face& face() noexcept {
  static Face f;
  if (!f.started) {
    f.started = true;
    for (int i = 0; i < field_count; ++i) {
      f.inputs[i] = calc::input_of(start_text(i));
      f.person[i].kind = calc::PersonText::Outcome::as_typed;
    }
  }
  return f;
}

std::uint32_t address_of(const void* p) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

FaceText text_of(std::string_view text) noexcept {
  return {address_of(text.data()), static_cast<std::uint32_t>(text.size())};
}

}  // namespace
}  // namespace app

extern "C" {

__attribute__((export_name("quenvar_face_units"))) char16_t* quenvar_face_units(
    std::uint32_t count) {
  app::Face& f = app::face();
  if (count > f.room) {
    void* room = std::realloc(f.units, static_cast<std::size_t>(count) * sizeof(char16_t));
    if (room == nullptr) return nullptr;
    f.units = static_cast<char16_t*>(room);
    f.room = count;
  }
  return f.units;
}

__attribute__((export_name("quenvar_face_read"))) void quenvar_face_read(std::int32_t field,
                                                                         std::uint32_t count) {
  app::Face& f = app::face();
  if (field < 0 || field >= app::field_count || count > f.room) return;
  const char16_t* units = f.units;
  const calc::PersonText person =
      calc::read_person_text({units, count}, static_cast<calc::PersonField>(field));
  f.person[field] = person;
  if (person.kind == calc::PersonText::Outcome::read_as) {
    f.inputs[field] = calc::input_of(person.view());
    f.ignored_from[field] = -1;
    return;
  }
  calc::Input in;
  char piece[4096];
  std::size_t at = 0;
  while (const std::size_t n = ui::web::gbk_piece(units, count, at, piece, sizeof piece))
    in.feed({piece, n});
  // Where the ignored text begins, in units: as many as give the number's bytes.
  std::int32_t ignored_from = -1;
  const calc::Reading reading = in.reading();
  if (reading.kind == calc::Reading::Outcome::ignored_text) {
    std::size_t unit = 0;
    std::uint64_t bytes = 0;
    while (bytes < reading.number_end) {
      const std::uint64_t left = reading.number_end - bytes;
      const std::size_t n =
          ui::web::gbk_piece(units, count, unit, piece,
                             left < sizeof piece ? static_cast<std::size_t>(left) : sizeof piece);
      if (n == 0) break;
      bytes += n;
    }
    ignored_from = static_cast<std::int32_t>(unit);
  }
  f.inputs[field] = in;
  f.ignored_from[field] = ignored_from;
}

__attribute__((export_name("quenvar_face_figures"))) const app::FaceRecord* quenvar_face_figures() {
  using app::text_of;
  app::Face& f = app::face();
  const calc::Figures& g = f.figures = calc::figures(f.inputs[0], f.inputs[1], f.inputs[2]);
  app::FaceRecord& r = f.record;
  const calc::Reading* readings[app::field_count] = {&g.amount, &g.days, &g.rate};
  for (int i = 0; i < app::field_count; ++i) {
    r.fields[i] = {static_cast<std::int32_t>(readings[i]->kind),
                   readings[i]->negative ? 1 : 0,
                   f.ignored_from[i],
                   app::address_of(readings[i]->read_as),
                   static_cast<std::uint32_t>(readings[i]->read_as_length),
                   static_cast<std::int32_t>(f.person[i].kind),
                   text_of(f.person[i].view())};
  }
  r.shown = static_cast<std::int32_t>(g.shown);
  r.result = text_of(g.window.result_view());
  r.rate_fraction = text_of(g.window.rate_fraction_view());
  r.exact_status = static_cast<std::int32_t>(g.exact.status);
  r.exact_field = static_cast<std::int32_t>(g.exact.field);
  r.exact = text_of(g.exact.view());
  r.same = g.same ? 1 : 0;
  r.total_status = static_cast<std::int32_t>(g.total.status);
  r.total = text_of(g.total.view());
  r.difference_status = static_cast<std::int32_t>(g.difference.status);
  r.difference = text_of(g.difference.view());
  r.rate_changed = g.rate_changed ? 1 : 0;
  r.rate_used = text_of(g.rate_used.view());
  for (int i = 0; i < calc::term_count; ++i) r.terms[i] = text_of(g.terms[i].result_view());

  using Outcome = calc::PersonText::Outcome;
  bool read = true;
  for (const calc::PersonText& p : f.person)
    read = read && (p.kind == Outcome::as_typed || p.kind == Outcome::read_as);
  calc::Money* m = f.money;
  for (calc::Money& each : f.money) each = calc::Money{};
  if (!read) {
    r.money_shown = 3;
  } else if (g.shown != calc::Figures::Shown::number) {
    r.money_shown = 2;
  } else {
    m[0] = calc::carries_cents(g.window.result_view()) ? calc::money_of(g.window.result_view())
                                                       : calc::Money{};
    r.money_shown = m[0].length != 0 ? 0 : 1;
  }
  if (read) {
    if (g.total.status == calc::Cents::Status::ok) m[1] = calc::money_of(g.total.view());
    if (g.exact.status == calc::ExactReturn::Status::ok) m[2] = calc::money_of(g.exact.view());
    if (g.exact_total.status == calc::Cents::Status::ok)
      m[3] = calc::money_of(g.exact_total.view());
    for (int i = 0; i < calc::term_count; ++i) {
      const std::string_view term = g.terms[i].result_view();
      if (calc::carries_cents(term)) m[4 + i] = calc::money_of(term);
      if (g.term_totals[i].status == calc::Cents::Status::ok)
        m[4 + calc::term_count + i] = calc::money_of(g.term_totals[i].view());
    }
  }
  r.result_money = text_of(m[0].view());
  r.total_money = text_of(m[1].view());
  r.exact_money = text_of(m[2].view());
  r.exact_total_money = text_of(m[3].view());
  for (int i = 0; i < calc::term_count; ++i) {
    r.term_money[i] = text_of(m[4 + i].view());
    r.term_total_money[i] = text_of(m[4 + calc::term_count + i].view());
  }
  return &r;
}

__attribute__((export_name("quenvar_face_start"))) const app::FaceText* quenvar_face_start(
    std::int32_t field) {
  app::Face& f = app::face();
  f.start = field >= 0 && field < app::field_count ? app::text_of(app::start_text(field))
                                                   : app::FaceText{};
  return &f.start;
}

}  // extern "C"
