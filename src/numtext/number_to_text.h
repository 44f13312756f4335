#pragma once
// Number to Text. (Contract and worked examples: to be completed with the implementation.)
namespace numtext {
[[nodiscard]] char* number_to_text(double number) noexcept;
}  // namespace numtext
