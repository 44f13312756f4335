// Scenarios of what a screen reader gets from the program: the driver asks each control for its
// accessible object from its own process, through AccessibleObjectFromWindow(control,
// OBJID_CLIENT, IID_IAccessible), as a screen reader does.
//
//     quenvar_e2e_driver accessibility <Quenvar.exe> <case>
//
// <case> is one of
//     objects  every control's name, role and default action; WindowFromAccessibleObject gives
//              the control back; the edit box's value is still the standard object's; the
//              window objects are still the system's; edit boxes refuse a default action;
//              oleacc.dll is loaded into the program by the first request, from the system
//              folder, not before
//     button   the button's default action calculates: 15.34 in 编辑框5, 0.08 in 编辑框4, the
//              other boxes and the focus as they were
//     announce a click on 计算 raises EVENT_OBJECT_VALUECHANGE for the client object of 编辑框4
//              and then of 编辑框5, seen by an out-of-context WinEvent hook of the driver's,
//              whose accessible objects (AccessibleObjectFromEvent) give the new values 0.08 and
//              15.34; no other control's value changes, and a second click, which writes the
//              same return again, raises the event again
// The link's default action, with its request recorded, is a link scenario (link_scenarios.cpp).
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "accessible.h"
#include "automation.h"
#include "form.h"
#include "report.h"
#include "scenarios.h"

namespace e2e {

namespace {

struct Told {
  const wchar_t* control;
  const wchar_t* name;
  long role;
  const wchar_t* action;  // nullptr: none
};

// What each control must tell a listener, in the stacking order of form_controls.
constexpr Told told[] = {
    {L"透明标签5", L"更多软件", ROLE_SYSTEM_LINK, L"跳转"},
    {L"透明标签4", L"预估收益", ROLE_SYSTEM_STATICTEXT, nullptr},
    {L"透明标签3", L"年化利率", ROLE_SYSTEM_STATICTEXT, nullptr},
    {L"透明标签2", L"投资天数", ROLE_SYSTEM_STATICTEXT, nullptr},
    {L"透明标签1", L"投资金额", ROLE_SYSTEM_STATICTEXT, nullptr},
    {L"编辑框5", L"预估收益", ROLE_SYSTEM_TEXT, nullptr},
    {L"按钮1", L"计算", ROLE_SYSTEM_PUSHBUTTON, L"按下"},
    {L"编辑框4", L"年化利率（小数）", ROLE_SYSTEM_TEXT, nullptr},
    {L"编辑框3", L"年化利率", ROLE_SYSTEM_TEXT, nullptr},
    {L"编辑框2", L"投资天数", ROLE_SYSTEM_TEXT, nullptr},
    {L"编辑框1", L"投资金额", ROLE_SYSTEM_TEXT, nullptr},
};

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

std::string shown(const std::optional<std::wstring>& text) {
  return text ? quoted(*text) : std::string("(none)");
}

std::string hresult(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08lX", static_cast<unsigned long>(hr));
  return buffer;
}

// The path of oleacc.dll in the program's modules, or nothing when it is not loaded.
std::optional<std::wstring> oleacc_in(DWORD process_id, Report& report) {
  const auto modules = modules_of(process_id);
  if (modules.empty()) report.abort("no module list of the program's process");
  for (const std::wstring& path : modules) {
    const std::wstring name = lower(path.substr(path.find_last_of(L"\\/") + 1));
    if (name == L"oleacc.dll") return path;
  }
  return std::nullopt;
}

DWORD process_of(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

class Session {
 public:
  Session(const std::wstring& exe, Report& report)
      : report_(report), app_(exe, report), form_(app_, report) {
    if (!com_.ready()) report.abort("CoInitializeEx failed in the driver");
  }
  Report& report() noexcept { return report_; }
  App& app() noexcept { return app_; }
  const Form& form() const noexcept { return form_; }

  void close_and_expect_exit_code_0() { app_.close_with_escape(); }

 private:
  ComApartment com_;
  Report& report_;
  App app_;
  Form form_;
};

void objects_case(Session& s) {
  Report& r = s.report();
  const DWORD program = process_of(s.app().window());
  r.step("before any request");
  const auto before = oleacc_in(program, r);
  r.check(!before, "oleacc.dll in the program before the first request", "not loaded",
          before ? utf8(*before) : "");

  for (const Told& t : told) {
    const std::string name = utf8(t.control);
    r.step("the accessible object of " + name);
    const HWND control = s.form().by_name(t.control);
    const AccessibleObject object(control);
    r.check(object.found() == S_OK, "AccessibleObjectFromWindow for " + name, "00000000",
            hresult(object.found()));
    r.check(object.name() == std::optional<std::wstring>(t.name), "name of " + name, quoted(t.name),
            shown(object.name()));
    r.expect_int("role of " + name, t.role, object.role());
    const std::optional<std::wstring> action =
        t.action != nullptr ? std::optional<std::wstring>(t.action) : std::nullopt;
    r.check(object.default_action() == action, "default action of " + name, shown(action),
            shown(object.default_action()));
    r.check(object.window() == control, "WindowFromAccessibleObject for " + name, name,
            utf8(s.form().name_of(object.window())));
  }

  r.step("oleacc.dll after the requests");
  const auto after = oleacc_in(program, r);
  wchar_t system[MAX_PATH] = L"";
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring expected = lower(std::wstring(system) + L"\\oleacc.dll");
  r.check(after && lower(*after) == expected, "oleacc.dll in the program after the requests",
          utf8(expected), after ? utf8(*after) : "not loaded");

  r.step("what stays the standard objects'");
  r.check(AccessibleObject(s.form().amount()).value() == std::optional<std::wstring>(L"10000"),
          "value of 编辑框1", "\"10000\"", shown(AccessibleObject(s.form().amount()).value()));
  for (const Told& t : told) {
    const AccessibleObject window_object(s.form().by_name(t.control), OBJID_WINDOW);
    r.check(window_object.found() == S_OK,
            "AccessibleObjectFromWindow for the window object of " + utf8(t.control), "00000000",
            hresult(window_object.found()));
  }
  const HRESULT edit_action = AccessibleObject(s.form().amount()).do_default_action();
  r.check(edit_action == DISP_E_MEMBERNOTFOUND, "default action of 编辑框1",
          hresult(DISP_E_MEMBERNOTFOUND) + " (none)", hresult(edit_action));

  r.step("many requests");
  int answered = 0;
  for (int i = 0; i < 300; ++i)
    if (AccessibleObject(s.form().button()).role() == ROLE_SYSTEM_PUSHBUTTON) ++answered;
  r.expect_int("requests answered with the button's role", 300, answered);
  r.check(responds(s.app().window(), short_wait), "window answers after the requests", "answers",
          "does not answer");
}

void button_case(Session& s) {
  Report& r = s.report();
  const Form& f = s.form();
  wait_until([&] { return s.app().focus() == f.amount(); }, short_wait);
  r.check(s.app().focus() == f.amount(), "focus at the start", "编辑框1",
          utf8(f.name_of(s.app().focus())));

  r.step("the default action of 按钮1");
  const AccessibleObject button(f.button());
  const HRESULT done = button.do_default_action();
  r.check(done == S_OK, "accDoDefaultAction of 按钮1", "00000000", hresult(done));
  wait_until([&] { return content_of(f.result()) == L"15.34"; }, short_wait);
  r.expect_text("编辑框5 after the default action", L"15.34", content_of(f.result()));
  r.expect_text("编辑框4 after the default action", L"0.08", content_of(f.fraction()));
  r.expect_text("编辑框1 after the default action", L"10000", content_of(f.amount()));
  r.expect_text("编辑框2 after the default action", L"7", content_of(f.days()));
  r.expect_text("编辑框3 after the default action", L"8", content_of(f.rate()));
  r.check(s.app().focus() == f.amount(), "focus after the default action", "编辑框1",
          utf8(f.name_of(s.app().focus())));

  r.step("typing still goes to the focused box, and a second default action uses it");
  if (!s.app().bring_to_front()) r.abort("the window did not come to the foreground");
  select_all_and_type(L"36500");
  wait_until([&] { return content_of(f.amount()) == L"36500"; }, short_wait);
  r.expect_text("编辑框1 after typing", L"36500", content_of(f.amount()));
  r.check(button.do_default_action() == S_OK, "second accDoDefaultAction of 按钮1", "00000000",
          "another code");
  wait_until([&] { return content_of(f.result()) == L"56"; }, short_wait);
  r.expect_text("编辑框5 after the second default action", L"56", content_of(f.result()));
}

// ---- the value-change events ----------------------------------------------------------------

struct ValueChange {
  HWND window;
  LONG object;
  LONG child;
};

// Filled by the hook's callback, which runs on the scenario's thread while it takes messages.
std::vector<ValueChange> value_changes;

void CALLBACK on_value_change(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                              DWORD, DWORD) {
  if (event == EVENT_OBJECT_VALUECHANGE) value_changes.push_back({window, object, child});
}

// The events arrive as the thread takes its messages: takes them until `count` events are in,
// then for a while longer, so that an extra one shows up too.
void take_events(std::size_t count) {
  auto pump = [] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  };
  wait_until(
      [&] {
        pump();
        return value_changes.size() >= count;
      },
      short_wait);
  wait_until(
      [&] {
        pump();
        return false;
      },
      std::chrono::milliseconds(500));
}

// The value of the object an event names, as a screen reader reads it: AccessibleObjectFromEvent,
// then get_accValue of the child it gives.
std::optional<std::wstring> value_of(const ValueChange& change) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (FAILED(AccessibleObjectFromEvent(change.window, static_cast<DWORD>(change.object),
                                       static_cast<DWORD>(change.child), &object, &child)) ||
      object == nullptr)
    return std::nullopt;
  BSTR text = nullptr;
  const HRESULT hr = object->get_accValue(child, &text);
  std::optional<std::wstring> value;
  if (SUCCEEDED(hr) && text != nullptr) value = std::wstring(text, SysStringLen(text));
  SysFreeString(text);
  VariantClear(&child);
  object->Release();
  return value;
}

// The events of one click: for 编辑框4 (0.08) and then 编辑框5 (15.34), each for the box's
// client object itself, and none other.
void expect_click_events(Session& s, const std::string& which) {
  Report& r = s.report();
  const Form& f = s.form();
  r.expect_int("value-change events after the " + which, 2,
               static_cast<long long>(value_changes.size()));
  struct Expected {
    HWND box;
    const wchar_t* value;
  };
  const Expected expected[] = {{f.fraction(), L"0.08"}, {f.result(), L"15.34"}};
  for (std::size_t i = 0; i < std::size(expected) && i < value_changes.size(); ++i) {
    const ValueChange& change = value_changes[i];
    const std::string what = "value-change event " + std::to_string(i + 1) + " of the " + which;
    r.check(change.window == expected[i].box, what + ": control", utf8(f.name_of(expected[i].box)),
            utf8(f.name_of(change.window)));
    r.expect_int(what + ": object id (OBJID_CLIENT)", OBJID_CLIENT, change.object);
    r.expect_int(what + ": child id (CHILDID_SELF)", CHILDID_SELF, change.child);
    const std::optional<std::wstring> value = value_of(change);
    r.check(value == std::optional<std::wstring>(expected[i].value),
            what + ": value read through its accessible object", quoted(expected[i].value),
            shown(value));
  }
}

void announce_case(Session& s) {
  Report& r = s.report();
  const Form& f = s.form();
  DWORD program = 0;
  GetWindowThreadProcessId(s.app().window(), &program);
  // The program's process alone; WINEVENT_SKIPOWNPROCESS would say nothing more, and with a
  // process given Wine then passes on no event at all.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &on_value_change,
                      program, 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) r.abort("SetWinEventHook failed in the driver");

  r.step("before the click");
  take_events(0);
  r.expect_int("value-change events before the click", 0,
               static_cast<long long>(value_changes.size()));
  value_changes.clear();

  for (const char* which : {"first click", "second click"}) {
    r.step(std::string("the ") + which + " on 计算");
    if (!s.app().bring_to_front()) r.abort("the window did not come to the foreground");
    click(centre_of(f.button()));
    take_events(2);
    expect_click_events(s, which);
    r.expect_text(std::string("编辑框5 after the ") + which, L"15.34", content_of(f.result()));
    value_changes.clear();
  }
  UnhookWinEvent(hook);
}

}  // namespace

int accessibility(const std::wstring& exe, const Arguments& args) {
  if (args.empty()) {
    say("usage: quenvar_e2e_driver accessibility <Quenvar.exe> objects|button|announce");
    return 2;
  }
  Report report("accessibility " + utf8(args[0]));
  Session s(exe, report);
  if (args[0] == L"objects") {
    objects_case(s);
  } else if (args[0] == L"button") {
    button_case(s);
  } else if (args[0] == L"announce") {
    announce_case(s);
  } else {
    report.abort("unknown case " + utf8(args[0]));
  }
  s.close_and_expect_exit_code_0();
  return report.finish();
}

}  // namespace e2e
