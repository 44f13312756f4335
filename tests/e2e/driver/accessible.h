// Asking the program's controls from outside what a screen reader asks: the standard MSAA entry
// point AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible), across processes.
//
//     e2e::ComApartment com;                          // for the scenario's thread
//     e2e::AccessibleObject button(form.button());
//     button.name();                                  // L"计算"
//     button.role();                                  // ROLE_SYSTEM_PUSHBUTTON (43)
//     button.do_default_action();                     // S_OK: the program calculates
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The calling thread in the multithreaded apartment for its lifetime: calls into the program's
// objects then need no message loop of the driver's.
class ComApartment {
 public:
  ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment();
  bool ready() const noexcept { return ready_; }

 private:
  bool ready_ = false;
};

class AccessibleObject {
 public:
  explicit AccessibleObject(HWND window, LONG object_id = OBJID_CLIENT);
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;
  ~AccessibleObject();

  // The result of AccessibleObjectFromWindow; the properties below are empty when it failed.
  HRESULT found() const noexcept { return found_; }

  // A string property, nothing when the object has none (a null string).
  std::optional<std::wstring> name() const;
  std::optional<std::wstring> default_action() const;
  std::optional<std::wstring> value() const;
  long role() const;  // -1 when not told as a number
  HRESULT do_default_action() const;
  HWND window() const;  // WindowFromAccessibleObject, nullptr on failure

 private:
  IAccessible* object_ = nullptr;
  HRESULT found_ = E_FAIL;
};

// Full paths of the modules loaded in a process.
std::vector<std::wstring> modules_of(DWORD process_id);

}  // namespace e2e
