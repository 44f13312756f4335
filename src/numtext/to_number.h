#pragma once
// Text to Number. (Contract and worked examples: to be completed with the implementation.)
namespace numtext {
double to_number(const char* text) noexcept;
}  // namespace numtext
