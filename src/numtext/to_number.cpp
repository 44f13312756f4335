#include "numtext/to_number.h"
namespace numtext {
double to_number(const char*) noexcept { return 0.0; }
}  // namespace numtext
