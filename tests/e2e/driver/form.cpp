#include "form.h"

namespace e2e {

Form::Form(const App& app, Report& report) {
  for (std::size_t i = 0; i < form_controls.size(); ++i) {
    const Expected& c = form_controls[i];
    handles_[i] = app.control_at(c.left, c.top);
    if (handles_[i] == nullptr) {
      report.abort("no child window at (" + std::to_string(c.left) + ", " + std::to_string(c.top) +
                   ") of the client area, where " + utf8(c.name) + " belongs");
    }
  }
}

HWND Form::by_name(std::wstring_view name) const noexcept {
  for (std::size_t i = 0; i < form_controls.size(); ++i) {
    if (name == form_controls[i].name) return handles_[i];
  }
  return nullptr;
}

std::wstring Form::name_of(HWND window) const {
  if (window == nullptr) return L"(no window)";
  for (std::size_t i = 0; i < form_controls.size(); ++i) {
    if (handles_[i] == window) return form_controls[i].name;
  }
  const RECT r = client_rect_of(window);
  return L"(" + class_of(window) + L" window at " + std::to_wstring(r.left) + L", " +
         std::to_wstring(r.top) + L")";
}

}  // namespace e2e
