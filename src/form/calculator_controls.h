#pragma once
// The calculator window's identifier and the control references that its handlers use.
#include "ui/form_types.h"

namespace form {

inline constexpr std::int32_t calculator_window = 1;

inline constexpr ui::ControlRef amount_box{calculator_window, "编辑框1"};
inline constexpr ui::ControlRef days_box{calculator_window, "编辑框2"};
inline constexpr ui::ControlRef rate_box{calculator_window, "编辑框3"};
inline constexpr ui::ControlRef rate_fraction_box{calculator_window, "编辑框4"};  // off-screen
inline constexpr ui::ControlRef result_box{calculator_window, "编辑框5"};

}  // namespace form
