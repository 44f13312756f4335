#pragma once
// Finding a control of a form description by its name, as a control reference names it.
//
//   control_index(form::calculator_form(), "编辑框1")   // 10: the last record
//   control_index(form::calculator_form(), "编辑框9")   // std::nullopt
#include <cstddef>
#include <optional>

#include "ui/form_types.h"

namespace ui::core {

// The index in window.controls of the first record with this name (a Text compared byte for
// byte); std::nullopt for none or a null name.
constexpr std::optional<std::size_t> control_index(const WindowRecord& window,
                                                   const char* name) noexcept {
  if (name == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < window.controls.size(); ++i) {
    if (same_name(window.controls[i].name, name)) return i;
  }
  return std::nullopt;
}

}  // namespace ui::core
