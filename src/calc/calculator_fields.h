#pragma once
// The fields of the calculator window that the Calculate handler reads and writes: the window's
// identifier and its five edit boxes. The form description (form/calculator_form.cpp) names its
// records with these references, so the handler and the form cannot disagree on a name.
#include <cstdint>

#include "ui/form_types.h"

namespace calc {

inline constexpr std::int32_t calculator_window = 1;

inline constexpr ui::ControlRef amount_box{calculator_window, "编辑框1"};
inline constexpr ui::ControlRef days_box{calculator_window, "编辑框2"};
inline constexpr ui::ControlRef rate_box{calculator_window, "编辑框3"};
inline constexpr ui::ControlRef rate_fraction_box{calculator_window, "编辑框4"};  // off-screen
inline constexpr ui::ControlRef result_box{calculator_window, "编辑框5"};

}  // namespace calc
