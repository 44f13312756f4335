#include "link/website_link.h"

#include "ui/layer.h"

namespace weblink {

std::optional<bool> on_translabel5_left_button_down(std::int32_t, std::int32_t, std::int32_t) {
  ui::open_address(website_address);
  return std::nullopt;
}

}  // namespace weblink
