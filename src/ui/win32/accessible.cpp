#include "ui/win32/accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <cstdlib>
#include <new>

#include "ui/win32/encoding.h"
#include "ui/win32/heap.h"
#include "ui/win32/program.h"
#include "ui/win32/system_library.h"

namespace ui::win32 {

using core::AccessibleRole;
using core::DefaultAction;

namespace {

// ---- The system's accessibility library, loaded on the first request ---------------------

using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);

struct Library {
  CreateStdAccessibleObjectFn create_standard = nullptr;
  LresultFromObjectFn lresult_from_object = nullptr;
  SysAllocStringLenFn alloc_string = nullptr;
};

// Window procedures run on the thread of their window, so only the user-interface thread comes
// here. The modules are never freed (see the header).
const Library* library() noexcept {
  enum class State { untried, ready, missing };
  static State state = State::untried;
  static Library functions;
  if (state == State::untried) {
    state = State::missing;
    const HMODULE oleacc = load_system_library(L"oleacc.dll");
    const HMODULE oleaut = oleacc != nullptr ? load_system_library(L"oleaut32.dll") : nullptr;
    if (oleaut == nullptr) return nullptr;
    functions.create_standard =
        function_of<CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject");
    functions.lresult_from_object = function_of<LresultFromObjectFn>(oleacc, "LresultFromObject");
    functions.alloc_string = function_of<SysAllocStringLenFn>(oleaut, "SysAllocStringLen");
    if (functions.create_standard != nullptr && functions.lresult_from_object != nullptr &&
        functions.alloc_string != nullptr)
      state = State::ready;
  }
  return state == State::ready ? &functions : nullptr;
}

// ---- The accessible object ---------------------------------------------------------------

LONG live_objects = 0;

bool is_self(const VARIANT& child) noexcept {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A string for the client, or null and S_FALSE for none.
HRESULT give_string(const Library& library, const wchar_t* text, std::size_t length,
                    BSTR* out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (length == 0) return S_FALSE;
  *out = library.alloc_string(text, static_cast<UINT>(length));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// COM objects go through Release alone, never through a pointer to one of their interfaces,
// which therefore have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// One control's object. It borrows the control's handle and keeps its own copy of the name, so
// that it stays sound when the control is destroyed while a client still holds it: the standard
// object then answers for a window that is gone, and the default action is refused.
class AccessibleControl final : public IAccessible, public IOleWindow {
 public:
  // The new object has one reference, the caller's.
  static AccessibleControl* create(const Library& library, HWND hwnd, IAccessible* standard,
                                   const WindowRecord& window,
                                   const ControlRecord& record) noexcept {
    void* room = allocate(sizeof(AccessibleControl));
    return new (room) AccessibleControl(library, hwnd, standard, window, record);
  }

  AccessibleControl(const AccessibleControl&) = delete;
  AccessibleControl& operator=(const AccessibleControl&) = delete;

  // IUnknown: one identity for IAccessible, IDispatch and IOleWindow (WindowFromAccessibleObject
  // finds the control through it).
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (iid == __uuidof(IOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~AccessibleControl();
      std::free(this);
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch: the standard object's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* bad_argument) override {
    return standard_->Invoke(id, iid, locale, flags, params, result, exception, bad_argument);
  }

  // IAccessible: name, role and default action of the control itself are its own.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!is_self(child)) return standard_->get_accName(child, name);
    return give_string(library_, name_.get(), name_.size(), name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!is_self(child)) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = msaa_role(role_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!is_self(child)) return standard_->get_accDefaultAction(child, action);
    const Utf16 name = widen(core::default_action_name(action_));
    return give_string(library_, name.get(), name.size(), action);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!is_self(child)) return standard_->accDoDefaultAction(child);
    if (action_ == DefaultAction::none) return DISP_E_MEMBERNOTFOUND;
    // Only the control this object was made for, while it is there and takes a click.
    if (!IsWindow(hwnd_) || GetWindowThreadProcessId(hwnd_, nullptr) != thread_ ||
        !IsWindowEnabled(hwnd_))
      return E_FAIL;
    return PostMessageW(hwnd_, default_action_message, reinterpret_cast<WPARAM>(record_), 0)
               ? S_OK
               : E_FAIL;
  }

  // IAccessible: the rest is the standard object's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override {
    return standard_->accSelect(how, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

  // IOleWindow: the control.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = hwnd_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  // Takes over the caller's reference to `standard`.
  AccessibleControl(const Library& library, HWND hwnd, IAccessible* standard,
                    const WindowRecord& window, const ControlRecord& record) noexcept
      : library_(library),
        hwnd_(hwnd),
        thread_(GetWindowThreadProcessId(hwnd, nullptr)),
        standard_(standard),
        record_(&record),
        name_(widen(accessible_name(window, record))),
        role_(core::accessible_role(record)),
        action_(core::default_action(record)) {
    InterlockedIncrement(&live_objects);
  }
  ~AccessibleControl() {
    standard_->Release();
    InterlockedDecrement(&live_objects);
  }

  LONG references_ = 1;
  const Library& library_;
  HWND hwnd_;                    // borrowed: the control, which may be destroyed before this
  DWORD thread_;                 // the control's thread, the user-interface thread
  IAccessible* standard_;        // owned: one reference
  const ControlRecord* record_;  // the control's identity in default_action_message only
  Utf16 name_;
  AccessibleRole role_;
  DefaultAction action_;
};

#pragma GCC diagnostic pop

}  // namespace

std::optional<LRESULT> answer_get_object(HWND hwnd, const WindowRecord& window,
                                         const ControlRecord& record, WPARAM wparam,
                                         LPARAM lparam) noexcept {
  // The object id is a DWORD in lParam (a LONG constant such as OBJID_CLIENT compared as one).
  if (static_cast<DWORD>(lparam) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
  const Library* functions = library();
  if (functions == nullptr) return std::nullopt;
  IAccessible* standard = nullptr;
  if (FAILED(functions->create_standard(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&standard))) ||
      standard == nullptr)
    return std::nullopt;
  AccessibleControl* object = AccessibleControl::create(*functions, hwnd, standard, window, record);
  // LresultFromObject takes a reference of its own for the client; ours goes when we are done.
  const LRESULT answer = functions->lresult_from_object(__uuidof(IAccessible), wparam,
                                                        static_cast<IAccessible*>(object));
  object->Release();
  if (answer < 0) return std::nullopt;  // an error code: the client gets the standard object
  return answer;
}

bool is_default_action_request(HWND hwnd, const ControlRecord& record, WPARAM wparam) noexcept {
  return wparam == reinterpret_cast<WPARAM>(&record) && IsWindowEnabled(hwnd);
}

long msaa_role(AccessibleRole role) noexcept {
  switch (role) {
    case AccessibleRole::editable_text: return ROLE_SYSTEM_TEXT;
    case AccessibleRole::push_button: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::static_text: return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::link: return ROLE_SYSTEM_LINK;
    case AccessibleRole::window: break;
  }
  return ROLE_SYSTEM_CLIENT;
}

std::size_t live_accessible_objects() noexcept {
  const LONG live = InterlockedCompareExchange(&live_objects, 0, 0);
  return live > 0 ? static_cast<std::size_t>(live) : 0;
}

}  // namespace ui::win32
