#include "numtext/number_to_text.h"
#include "numtext/text.h"
namespace numtext {
char* number_to_text(double) noexcept { return copy_text("0", 1); }
}  // namespace numtext
