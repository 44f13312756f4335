#include "accessible.h"

#include <tlhelp32.h>

#include "accessible_support.h"

namespace e2e {

namespace {

using test_support::self;
using test_support::take;

}  // namespace

ComApartment::ComApartment() : ready_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

ComApartment::~ComApartment() {
  if (ready_) CoUninitialize();
}

AccessibleObject::AccessibleObject(HWND window, LONG object_id) {
  found_ = AccessibleObjectFromWindow(window, static_cast<DWORD>(object_id), IID_IAccessible,
                                      reinterpret_cast<void**>(&object_));
  if (FAILED(found_)) object_ = nullptr;
}

AccessibleObject::~AccessibleObject() {
  if (object_ != nullptr) object_->Release();
}

std::optional<std::wstring> AccessibleObject::name() const {
  if (object_ == nullptr) return std::nullopt;
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accName(self(), &text);
  return take(hr, text);
}

std::optional<std::wstring> AccessibleObject::default_action() const {
  if (object_ == nullptr) return std::nullopt;
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accDefaultAction(self(), &text);
  return take(hr, text);
}

std::optional<std::wstring> AccessibleObject::value() const {
  if (object_ == nullptr) return std::nullopt;
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accValue(self(), &text);
  return take(hr, text);
}

long AccessibleObject::role() const {
  if (object_ == nullptr) return -1;
  VARIANT role;
  VariantInit(&role);
  const HRESULT hr = object_->get_accRole(self(), &role);
  const long result = SUCCEEDED(hr) && role.vt == VT_I4 ? role.lVal : -1;
  VariantClear(&role);
  return result;
}

HRESULT AccessibleObject::do_default_action() const {
  return object_ != nullptr ? object_->accDoDefaultAction(self()) : found_;
}

HWND AccessibleObject::window() const {
  HWND window = nullptr;
  if (object_ == nullptr || FAILED(WindowFromAccessibleObject(object_, &window))) return nullptr;
  return window;
}

std::vector<std::wstring> modules_of(DWORD process_id) {
  std::vector<std::wstring> modules;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process_id);
  if (snapshot == INVALID_HANDLE_VALUE) return modules;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
    modules.emplace_back(entry.szExePath);
  CloseHandle(snapshot);
  return modules;
}

}  // namespace e2e
