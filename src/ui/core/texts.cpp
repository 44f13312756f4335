// The layer operation that is the same in every layer: the texts it hands out come from the
// text heap, and go back to it.
#include "numtext/text.h"
#include "ui/layer.h"

namespace ui {

void release_text(char* text) noexcept { numtext::release_text(text); }

}  // namespace ui
