// The controls' accessible objects, asked in-process through the standard MSAA entry point
// (AccessibleObjectFromWindow, OBJID_CLIENT): names, roles and default actions, what stays the
// standard object's, reference counts, and default actions carried out on the user-interface
// thread. They need a window system, like the window tests.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "accessible_support.h"
#include "calc/calculator_fields.h"
#include "form/calculator_form.h"
#include "ui/layer.h"
#include "ui/win32/accessible.h"
#include "ui/win32/form_window.h"
#include "window_support.h"

namespace {

using win32_tests::have_display;
using win32_tests::hold_keys;
using win32_tests::pump;
using win32_tests::text_of;

using ui::win32::FormWindow;
using ui::win32::live_accessible_objects;

// The user-interface thread is an OLE apartment, as the program makes it in init_ui_layer.
bool ole_ready() {
  static const bool ready = SUCCEEDED(OleInitialize(nullptr));
  return ready;
}

using test_support::self;
using test_support::take;

// One reference to an IAccessible, released with it.
class Object {
 public:
  Object() = default;
  explicit Object(IAccessible* p) : p_(p) {}
  Object(Object&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() {
    if (p_ != nullptr) p_->Release();
  }
  IAccessible* operator->() const { return p_; }
  IAccessible* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  IAccessible* p_ = nullptr;
};

Object client_object(HWND hwnd) {
  IAccessible* p = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                IID_IAccessible, reinterpret_cast<void**>(&p));
  EXPECT_EQ(hr, S_OK);
  return Object(SUCCEEDED(hr) ? p : nullptr);
}

Object standard_object(HWND hwnd) {
  IAccessible* p = nullptr;
  EXPECT_EQ(
      CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&p)),
      S_OK);
  return Object(p);
}

std::optional<std::wstring> name_of(const Object& o) {
  BSTR name = nullptr;
  const HRESULT hr = o->get_accName(self(), &name);
  return take(hr, name);
}

std::optional<std::wstring> default_action_of(const Object& o) {
  BSTR action = nullptr;
  const HRESULT hr = o->get_accDefaultAction(self(), &action);
  if (hr == S_FALSE) {
    EXPECT_EQ(action, nullptr);
  }
  return take(hr, action);
}

std::optional<std::wstring> value_of(const Object& o) {
  BSTR value = nullptr;
  const HRESULT hr = o->get_accValue(self(), &value);
  return take(hr, value);
}

long role_of(const Object& o) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(o->get_accRole(self(), &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

long state_of(const Object& o) {
  VARIANT state;
  VariantInit(&state);
  if (FAILED(o->get_accState(self(), &state)) || state.vt != VT_I4) return -1;
  return state.lVal;
}

RECT location_of(const Object& o) {
  long left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(o->accLocation(&left, &top, &width, &height, self()), S_OK);
  return RECT{left, top, left + width, top + height};
}

// Pumps the thread's messages until `done` holds, for at most five seconds.
template <class Done>
bool pump_until(Done done) {
  const ULONGLONG end = GetTickCount64() + 5000;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    pump();
  }
  return true;
}

// A loaded window whose accessible objects must all be gone once the test has ended.
class Accessible : public win32_tests::LoadedWindow {
 protected:
  void load(const ui::WindowRecord& record) {
    ASSERT_TRUE(ole_ready());
    LoadedWindow::load(record);
  }
  void TearDown() override {
    LoadedWindow::TearDown();
    EXPECT_EQ(live_accessible_objects(), 0u) << "objects left behind by the test";
  }
  HWND child(const char* name) { return window->control(name)->hwnd(); }
};

// ---- The calculator window -------------------------------------------------------------

class AccessibleCalculator : public Accessible {
 protected:
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no window system";
    load(form::calculator_form());
  }
};

TEST_F(AccessibleCalculator, EveryControlTellsTheNameRoleAndDefaultActionAListenerNeeds) {
  struct Row {
    const char* control;
    const wchar_t* name;
    long role;
    const wchar_t* action;  // nullptr: none
  };
  const Row rows[] = {
      {"编辑框1", L"投资金额", ROLE_SYSTEM_TEXT, nullptr},
      {"编辑框2", L"投资天数", ROLE_SYSTEM_TEXT, nullptr},
      {"编辑框3", L"年化利率", ROLE_SYSTEM_TEXT, nullptr},
      {"编辑框4", L"年化利率（小数）", ROLE_SYSTEM_TEXT, nullptr},
      {"编辑框5", L"预估收益", ROLE_SYSTEM_TEXT, nullptr},
      {"按钮1", L"计算", ROLE_SYSTEM_PUSHBUTTON, L"按下"},
      {"透明标签1", L"投资金额", ROLE_SYSTEM_STATICTEXT, nullptr},
      {"透明标签2", L"投资天数", ROLE_SYSTEM_STATICTEXT, nullptr},
      {"透明标签3", L"年化利率", ROLE_SYSTEM_STATICTEXT, nullptr},
      {"透明标签4", L"预估收益", ROLE_SYSTEM_STATICTEXT, nullptr},
      {"透明标签5", L"更多软件", ROLE_SYSTEM_LINK, L"跳转"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    const Object o = client_object(child(row.control));
    ASSERT_TRUE(o);
    EXPECT_EQ(name_of(o), std::optional<std::wstring>(row.name));
    EXPECT_EQ(role_of(o), row.role);
    const std::optional<std::wstring> action = default_action_of(o);
    if (row.action == nullptr) {
      EXPECT_EQ(action, std::nullopt);
    } else {
      EXPECT_EQ(action, std::optional<std::wstring>(row.action));
    }
    // The object is the control's own, and WindowFromAccessibleObject finds the control.
    HWND found = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(o.get(), &found), S_OK);
    EXPECT_EQ(found, child(row.control));
  }
  EXPECT_EQ(live_accessible_objects(), 0u);
}

TEST_F(AccessibleCalculator, ValueStateAndLocationStayTheStandardObjects) {
  for (const char* name : {"编辑框1", "编辑框3", "编辑框4", "按钮1", "透明标签2", "透明标签5"}) {
    SCOPED_TRACE(name);
    const Object ours = client_object(child(name));
    const Object standard = standard_object(child(name));
    ASSERT_TRUE(ours);
    ASSERT_TRUE(standard);
    EXPECT_EQ(value_of(ours), value_of(standard));
    EXPECT_EQ(state_of(ours), state_of(standard));
    const RECT a = location_of(ours), b = location_of(standard);
    EXPECT_TRUE(EqualRect(&a, &b));
    long ours_children = -1, standard_children = -2;
    EXPECT_EQ(ours->get_accChildCount(&ours_children), S_OK);
    EXPECT_EQ(standard->get_accChildCount(&standard_children), S_OK);
    EXPECT_EQ(ours_children, standard_children);
  }
  // The edit box's value is its content, as the standard object reads it.
  ui::write_control_text(calc::amount_box, "36500");
  EXPECT_EQ(value_of(client_object(child("编辑框1"))), std::optional<std::wstring>(L"36500"));
}

TEST_F(AccessibleCalculator, OtherObjectIdsGetTheDefaultHandling) {
  const LONG ids[] = {
      OBJID_WINDOW, OBJID_VSCROLL, OBJID_CARET, OBJID_QUERYCLASSNAMEIDX, OBJID_NATIVEOM, 1,
      -25 /* the UI Automation root */};
  for (const char* name : {"编辑框1", "按钮1", "透明标签1", "透明标签5"}) {
    for (const LONG id : ids) {
      EXPECT_EQ(SendMessageW(child(name), WM_GETOBJECT, 0, static_cast<LPARAM>(id)), 0)
          << name << " object id " << id;
    }
    // The window object of the control (frame, scroll bars) is the system's own, not ours.
    IAccessible* p = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(child(name), static_cast<DWORD>(OBJID_WINDOW),
                                         IID_IAccessible, reinterpret_cast<void**>(&p)),
              S_OK);
    const Object window_object(p);
    EXPECT_EQ(live_accessible_objects(), 0u) << name;
    HWND found = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(window_object.get(), &found), S_OK);
    EXPECT_EQ(found, child(name));
  }
  EXPECT_EQ(live_accessible_objects(), 0u);
}

TEST_F(AccessibleCalculator, ButtonDefaultActionCalculatesAsAClickDoesAndLeavesTheFocus) {
  SetFocus(child("编辑框2"));
  ASSERT_EQ(GetFocus(), child("编辑框2"));
  const Object button = client_object(child("按钮1"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->accDoDefaultAction(self()), S_OK);
  // Carried out by the message loop, not inside the client's call.
  EXPECT_EQ(text_of(child("编辑框5")), L"");
  pump();
  EXPECT_EQ(text_of(child("编辑框5")), L"15.34");
  EXPECT_EQ(text_of(child("编辑框4")), L"0.08");
  EXPECT_EQ(text_of(child("编辑框1")), L"10000");
  EXPECT_EQ(text_of(child("编辑框2")), L"7");
  EXPECT_EQ(text_of(child("编辑框3")), L"8");
  EXPECT_EQ(GetFocus(), child("编辑框2"));

  // Each call is one click: a new rate is calculated as by a second click.
  ui::write_control_text(calc::rate_box, "-8");
  EXPECT_EQ(button->accDoDefaultAction(self()), S_OK);
  pump();
  EXPECT_EQ(text_of(child("编辑框5")), L"-15.34");
}

TEST_F(AccessibleCalculator, EditBoxesAndCaptionsHaveNoDefaultAction) {
  for (const char* name : {"编辑框1", "编辑框4", "编辑框5", "透明标签1", "透明标签4"}) {
    const Object o = client_object(child(name));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->accDoDefaultAction(self()), DISP_E_MEMBERNOTFOUND) << name;
  }
  pump();
  EXPECT_EQ(text_of(child("编辑框5")), L"");
  EXPECT_EQ(text_of(child("编辑框4")), L"");
}

TEST_F(AccessibleCalculator, AThousandQueriesLeaveNoObjectBehind) {
  const char* names[] = {"编辑框1",   "编辑框2",   "编辑框3",   "编辑框4",   "编辑框5",  "按钮1",
                         "透明标签1", "透明标签2", "透明标签3", "透明标签4", "透明标签5"};
  for (std::size_t i = 0; i < 1000; ++i) {
    const Object o = client_object(child(names[i % std::size(names)]));
    ASSERT_TRUE(o) << i;
    ASSERT_EQ(live_accessible_objects(), 1u) << i;
    ASSERT_TRUE(name_of(o).has_value()) << i;
  }
  EXPECT_EQ(live_accessible_objects(), 0u);

  // Every interface of the object is one identity, and each reference is given back.
  const Object o = client_object(child("按钮1"));
  IUnknown* unknown = nullptr;
  IOleWindow* ole_window = nullptr;
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(o->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  ASSERT_EQ(o->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole_window)), S_OK);
  ASSERT_EQ(ole_window->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  IUnknown* again = nullptr;
  ASSERT_EQ(ole_window->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, unknown);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(o->QueryInterface(IID_IEnumVARIANT, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  again->Release();
  dispatch->Release();
  ole_window->Release();
  unknown->Release();
  EXPECT_EQ(live_accessible_objects(), 1u);
}

TEST_F(AccessibleCalculator, AnObjectThatOutlivesItsControlRefusesTheAction) {
  IAccessible* kept = nullptr;
  {
    const Object o = client_object(child("按钮1"));
    ASSERT_TRUE(o);
    kept = o.get();
    kept->AddRef();
  }
  DestroyWindow(hwnd);
  pump();
  ASSERT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(live_accessible_objects(), 1u);
  const Object o(kept);
  EXPECT_EQ(name_of(o), std::optional<std::wstring>(L"计算"));
  EXPECT_EQ(o->accDoDefaultAction(self()), E_FAIL);
}

// ---- A form of the tests' own: the link's press ----------------------------------------

struct Press {
  std::int32_t x, y, keys;
  DWORD thread;
};
std::vector<Press> presses;
bool close_on_press = false;
int clicks = 0;

constexpr std::int32_t test_window = 78;

std::optional<bool> on_press(std::int32_t x, std::int32_t y, std::int32_t keys) {
  presses.push_back({x, y, keys, GetCurrentThreadId()});
  if (close_on_press) DestroyWindow(FormWindow::find(test_window)->hwnd());
  return false;  // would stop a real press; a default action has none to stop
}
void on_click() { ++clicks; }

constexpr ui::EventBinding press_events[] = {ui::on_left_button_down(&on_press)};
constexpr ui::EventBinding click_events[] = {ui::on_clicked(&on_click)};
// clang-format off
constexpr ui::ControlRecord test_controls[] = {
    {.kind = ui::Kind::trans_label, .name = "链接", .left = 10, .top = 10, .width = 60,
     .height = 20, .text = "打开", .events = press_events},
    {.kind = ui::Kind::button, .name = "按钮", .left = 10, .top = 40, .width = 80,
     .height = 24, .text = "按", .tab_stop = true, .events = click_events},
    {.kind = ui::Kind::edit_box, .name = "多行", .left = 10, .top = 70, .width = 80,
     .height = 40, .text = "x", .tab_stop = true, .edit = {.multi_line = true},
     .accessible_name = "备注"},
};
constexpr ui::WindowRecord test_form{
    .id = test_window, .left = 20, .top = 30, .width = 200, .height = 160,
    .properties = {.title = "测试", .start_position = ui::StartPosition::stored},
    .controls = test_controls};
// clang-format on

class AccessibleTestForm : public Accessible {
 protected:
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no window system";
    presses.clear();
    close_on_press = false;
    clicks = 0;
    load(test_form);
  }
};

TEST_F(AccessibleTestForm, LinkDefaultActionIsOnePressWithNoKeysHeldOnTheWindowsThread) {
  const Object link = client_object(child("链接"));
  ASSERT_TRUE(link);
  EXPECT_EQ(role_of(link), ROLE_SYSTEM_LINK);
  SetFocus(child("多行"));
  hold_keys(true, true, true);  // a screen reader's own keys may be down
  EXPECT_EQ(link->accDoDefaultAction(self()), S_OK);
  EXPECT_TRUE(presses.empty()) << "ran inside the client's call";
  pump();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].x, 0);
  EXPECT_EQ(presses[0].y, 0);
  EXPECT_EQ(presses[0].keys, 0);
  EXPECT_EQ(presses[0].thread, GetCurrentThreadId());
  EXPECT_EQ(GetFocus(), child("多行"));
  EXPECT_EQ(text_of(child("链接")), L"打开");
  EXPECT_EQ(clicks, 0);
  pump();
  EXPECT_EQ(presses.size(), 1u) << "a second press from one call";
}

TEST_F(AccessibleTestForm, DefaultActionFromAnotherApartmentRunsOnTheUserInterfaceThread) {
  struct Seen {
    HRESULT found = E_FAIL, action = E_FAIL;
    std::optional<std::wstring> name;
    long role = -1;
  } seen;
  std::atomic<bool> done{false};
  const HWND link = child("链接");
  std::thread client([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IAccessible* p = nullptr;
    seen.found = AccessibleObjectFromWindow(link, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&p));
    if (SUCCEEDED(seen.found)) {
      const Object o(p);
      seen.name = name_of(o);
      seen.role = role_of(o);
      seen.action = o->accDoDefaultAction(self());
    }
    CoUninitialize();
    done = true;
  });
  const bool finished = pump_until([&] { return done.load(); });
  if (!finished) {
    // The client thread is blocked on this thread; it cannot be left running.
    ADD_FAILURE() << "the client thread did not finish";
    std::abort();
  }
  client.join();
  ASSERT_EQ(seen.found, S_OK);
  EXPECT_EQ(seen.name, std::optional<std::wstring>(L"打开"));
  EXPECT_EQ(seen.role, ROLE_SYSTEM_LINK);
  EXPECT_EQ(seen.action, S_OK);
  EXPECT_TRUE(pump_until([] { return !presses.empty() && live_accessible_objects() == 0; }));
  pump();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].thread, GetCurrentThreadId());
  EXPECT_EQ(presses[0].keys, 0);
}

TEST_F(AccessibleTestForm, ADisabledControlTakesNoDefaultAction) {
  const Object link = client_object(child("链接"));
  const Object button = client_object(child("按钮"));
  ASSERT_TRUE(link);
  ASSERT_TRUE(button);
  // Disabled after the request is posted: the press does not happen either.
  EXPECT_EQ(link->accDoDefaultAction(self()), S_OK);
  EXPECT_EQ(button->accDoDefaultAction(self()), S_OK);
  EnableWindow(child("链接"), FALSE);
  EnableWindow(child("按钮"), FALSE);
  pump();
  EXPECT_EQ(link->accDoDefaultAction(self()), E_FAIL);
  EXPECT_EQ(button->accDoDefaultAction(self()), E_FAIL);
  pump();
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(clicks, 0);

  EnableWindow(child("链接"), TRUE);
  EnableWindow(child("按钮"), TRUE);
  EXPECT_EQ(button->accDoDefaultAction(self()), S_OK);
  pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(AccessibleTestForm, OnlyTheControlsOwnRequestIsCarriedOut) {
  // The message with another control's record (a handle reused since) does nothing.
  const ui::ControlRecord& other = test_controls[1];
  PostMessageW(child("链接"), ui::win32::default_action_message, reinterpret_cast<WPARAM>(&other),
               0);
  PostMessageW(child("链接"), ui::win32::default_action_message, 0, 0);
  PostMessageW(child("按钮"), ui::win32::default_action_message, 0, 0);
  pump();
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(clicks, 0);
  PostMessageW(child("链接"), ui::win32::default_action_message,
               reinterpret_cast<WPARAM>(&test_controls[0]), 0);
  pump();
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(AccessibleTestForm, PressThatClosesTheWindowEndsCleanly) {
  close_on_press = true;
  const Object link = client_object(child("链接"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->accDoDefaultAction(self()), S_OK);
  pump();
  EXPECT_EQ(presses.size(), 1u);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(FormWindow::find(test_window), nullptr);
  EXPECT_EQ(link->accDoDefaultAction(self()), E_FAIL);
}

TEST_F(AccessibleTestForm, AMultiLineBoxHasItsNameAndNoBands) {
  const Object box = client_object(child("多行"));
  ASSERT_TRUE(box);
  EXPECT_EQ(name_of(box), std::optional<std::wstring>(L"备注"));
  EXPECT_EQ(role_of(box), ROLE_SYSTEM_TEXT);
  // Its client area is the whole space inside the border: no bands above and below.
  RECT outer{}, client{};
  GetWindowRect(child("多行"), &outer);
  GetClientRect(child("多行"), &client);
  EXPECT_EQ(client.bottom - client.top, (outer.bottom - outer.top) - 2 * 2);
}

}  // namespace
