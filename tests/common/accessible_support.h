#pragma once
// What the tests that ask controls for their accessible objects share (tests/win32 and the e2e
// driver), Windows only: the child id that names an object itself, and a BSTR property taken
// into a wide string and freed.
//
//   object->get_accName(self(), &name);   take(hr, name)  // the name, or nothing for no name
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <optional>
#include <string>

namespace test_support {

// CHILDID_SELF as the VARIANT that IAccessible's calls take.
inline VARIANT self() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

// A BSTR property: the text, or nothing for a failed call or a null string (no name, no
// default action). The string is freed either way.
inline std::optional<std::wstring> take(HRESULT hr, BSTR text) {
  std::optional<std::wstring> out;
  if (SUCCEEDED(hr) && text != nullptr) out = std::wstring(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

}  // namespace test_support
