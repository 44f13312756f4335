// What a screen reader hears of the program's writes: the value-change event of each edit box
// written on the calculator's real windows, and the UI Automation notification of a new return,
// through stand-ins for the system's functions
// (Wine's uiautomationcore.dll has no UiaRaiseNotificationEvent, so under Wine the program
// raises only the value-change event, which the e2e test e2e_accessibility_announce sees): what
// is raised, and that the provider and both strings are given back on every path.
#include "ui/win32/announce.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculator_fields.h"
#include "form/calculator_form.h"
#include "ui/layer.h"
#include "window_support.h"

namespace {

// A provider that counts its references. COM objects go through Release alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Provider final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  long references = 1;  // the one handed out
};
#pragma GCC diagnostic pop

struct Raised {
  IUnknown* provider;
  int kind;
  int processing;
  std::wstring text;
  std::wstring activity;
};

// What the stand-ins saw and what they are to do.
struct World {
  Provider provider;
  HWND asked_for = nullptr;
  HRESULT provider_result = S_OK;
  HRESULT raise_result = S_OK;
  int strings_before_failure = -1;  // -1: every string can be had
  std::vector<Raised> raised;
  std::vector<std::wstring> live_strings;
  int freed_nulls = 0;
};
World* world = nullptr;

HRESULT WINAPI host_provider(HWND box, IUnknown** out) {
  world->asked_for = box;
  if (FAILED(world->provider_result)) {
    *out = nullptr;
    return world->provider_result;
  }
  *out = &world->provider;
  return S_OK;
}

HRESULT WINAPI raise(IUnknown* provider, int kind, int processing, BSTR text, BSTR activity) {
  world->raised.push_back({provider, kind, processing, std::wstring(text, SysStringLen(text)),
                           std::wstring(activity, SysStringLen(activity))});
  return world->raise_result;
}

BSTR WINAPI alloc_string(const OLECHAR* text, UINT length) {
  if (world->strings_before_failure == 0) return nullptr;
  if (world->strings_before_failure > 0) --world->strings_before_failure;
  const BSTR made = SysAllocStringLen(text, length);
  world->live_strings.emplace_back(made, length);
  return made;
}

void WINAPI free_string(BSTR text) {
  if (text == nullptr) {
    ++world->freed_nulls;
    return;
  }
  const std::wstring content(text, SysStringLen(text));
  for (auto it = world->live_strings.begin(); it != world->live_strings.end(); ++it) {
    if (*it == content) {
      world->live_strings.erase(it);
      break;
    }
  }
  SysFreeString(text);
}

constexpr ui::win32::Automation automation{&host_provider, &raise, &alloc_string, &free_string};

class Notification : public ::testing::Test {
 protected:
  void SetUp() override { world = &w; }
  void TearDown() override {
    // Nothing kept, whatever happened.
    EXPECT_EQ(w.provider.references, 0) << "the provider was not given back exactly once";
    EXPECT_TRUE(w.live_strings.empty()) << "a string was not given back";
    world = nullptr;
  }
  World w;
  const HWND box = reinterpret_cast<HWND>(0x1234);
};

TEST_F(Notification, TellsTheNewTextAsACompletedActionOfTheBox) {
  EXPECT_TRUE(ui::win32::raise_notification(automation, box, L"15.34", 5));
  EXPECT_EQ(w.asked_for, box);
  ASSERT_EQ(w.raised.size(), 1u);
  EXPECT_EQ(w.raised[0].provider, &w.provider);
  EXPECT_EQ(w.raised[0].kind, 2);        // NotificationKind_ActionCompleted
  EXPECT_EQ(w.raised[0].processing, 3);  // NotificationProcessing_MostRecent
  EXPECT_EQ(w.raised[0].text, L"15.34");
  EXPECT_EQ(w.raised[0].activity, L"Quenvar.Return");
}

TEST_F(Notification, TellsTheWholeTextByItsLength) {
  // "1.#INF" and a text with a character beyond the first 5, as number_to_text can give them.
  const wchar_t text[] = L"-1.#INF\u0000tail";
  EXPECT_TRUE(ui::win32::raise_notification(automation, box, text, 7));
  ASSERT_EQ(w.raised.size(), 1u);
  EXPECT_EQ(w.raised[0].text, L"-1.#INF");
}

// Each failure on the way: nothing is raised (or the raise fails) and nothing is kept.
TEST_F(Notification, GivesEverythingBackWhenAStepFails) {
  struct Case {
    const char* what;
    HRESULT provider_result;
    int strings_before_failure;
    HRESULT raise_result;
    std::size_t raised;
  };
  const Case cases[] = {
      {"no provider", E_FAIL, -1, S_OK, 0},
      {"no string for the text", S_OK, 0, S_OK, 0},
      {"no string for the activity", S_OK, 1, S_OK, 0},
      {"the raise fails", S_OK, -1, E_OUTOFMEMORY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.provider.references = 1;
    w.raised.clear();
    w.provider_result = c.provider_result;
    w.strings_before_failure = c.strings_before_failure;
    w.raise_result = c.raise_result;
    EXPECT_FALSE(ui::win32::raise_notification(automation, box, L"15.34", 5));
    EXPECT_EQ(w.raised.size(), c.raised);
    EXPECT_EQ(w.provider.references, c.provider_result == S_OK ? 0 : 1);
    EXPECT_TRUE(w.live_strings.empty());
    w.provider.references = 0;
  }
}

// ---- The value-change events on real windows ------------------------------------------------

struct Change {
  HWND window;
  LONG object;
  LONG child;
};
std::vector<Change> changes;

void CALLBACK on_change(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  changes.push_back({window, object, child});
}

class ValueChange : public win32_tests::LoadedWindow {
 protected:
  void SetUp() override {
    if (!win32_tests::have_display()) GTEST_SKIP() << "no window system";
    load(form::calculator_form());
    // This process's own events, handed over as the thread takes its messages.
    hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &on_change,
                           GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    win32_tests::pump();
    changes.clear();
  }
  void TearDown() override {
    if (hook != nullptr) UnhookWinEvent(hook);
    LoadedWindow::TearDown();
  }
  std::vector<Change> taken() {
    for (int i = 0; i < 20; ++i) {
      win32_tests::pump();
      Sleep(10);
    }
    return std::exchange(changes, {});
  }
  HWINEVENTHOOK hook = nullptr;
};

// One event per write into an edit box, for its client object itself, the same text written
// again included; a label's caption is no value and raises none.
TEST_F(ValueChange, EveryWriteIntoAnEditBoxRaisesOneEventForItsClientObject) {
  struct Case {
    ui::ControlRef control;
    const char* text;
    std::size_t events;
  };
  const Case cases[] = {
      {calc::result_box, "15.34", 1}, {calc::result_box, "15.34", 1},
      {calc::result_box, nullptr, 1}, {calc::rate_fraction_box, "0.08", 1},
      {calc::amount_box, "36500", 1}, {{calc::calculator_window, "透明标签1"}, "投资", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control.control) + " <- " + (c.text != nullptr ? c.text : "null"));
    ui::write_control_text(c.control, c.text);
    const std::vector<Change> seen = taken();
    ASSERT_EQ(seen.size(), c.events);
    for (const Change& change : seen) {
      EXPECT_EQ(change.window, window->control(c.control.control)->hwnd());
      EXPECT_EQ(change.object, OBJID_CLIENT);
      EXPECT_EQ(change.child, CHILDID_SELF);
    }
  }
}

}  // namespace
