#include "link/website_link.h"

#include "ui/layer.h"

#ifndef QUENVAR_WEBSITE
#error "QUENVAR_WEBSITE must name the maker's website address"
#endif

namespace weblink {

std::optional<bool> on_translabel5_left_button_down(std::int32_t, std::int32_t, std::int32_t) {
  ui::open_address(QUENVAR_WEBSITE);
  return std::nullopt;
}

}  // namespace weblink
