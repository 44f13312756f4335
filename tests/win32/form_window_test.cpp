// The Win32 layer's windows: built from a form description, their keyboard and mouse
// pre-translation and their texts. These need a window system (Wine with an X display); without
// one no window can be created and the tests skip.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculator_fields.h"
#include "form/calculator_form.h"
#include "ui/layer.h"
#include "ui/win32/encoding.h"
#include "ui/win32/form_window.h"
#include "ui/win32/pre_translate.h"
#include "window_support.h"

namespace {

using win32_tests::have_display;
using win32_tests::hold_keys;
using win32_tests::LoadedWindow;
using win32_tests::pump;
using win32_tests::text_of;

using ui::win32::FormWindow;

// A macro, not a function, because GTEST_SKIP returns from the function it stands in, so that
// function must return void. Skipped in SetUp, the test body does not run, but TearDown still
// does, and finds hwnd null.
#define REQUIRE_DISPLAY()                 \
  do {                                    \
    if (!have_display()) {                \
      GTEST_SKIP() << "no window system"; \
    }                                     \
  } while (false)

// Gives the first 63 characters of the class name at most. The buffer starts zeroed, so a failed
// call yields an empty string.
std::wstring class_of(HWND hwnd) {
  wchar_t name[64]{};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// The temporary that owns the UTF-16 text lives until the return expression is finished, so the
// wstring has its own copy before that text is released.
std::wstring wide(const char* gbk) { return ui::win32::widen(gbk).get(); }

// ---- The calculator window -------------------------------------------------------------

class CalculatorWindow : public LoadedWindow {
 protected:
  void SetUp() override {
    // Must come before load(): without a window system no window is made, and the assertion in
    // load() would report a failure instead of a skip.
    REQUIRE_DISPLAY();
    load(form::calculator_form());
  }
  // Looks the control up without checking the answer, so the name must be one from the
  // calculator's form, and load() must have succeeded.
  HWND child(const char* name) { return window->control(name)->hwnd(); }
};

TEST_F(CalculatorWindow, IsCentredWithItsExactOuterSizeAndFixedFrame) {
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  // Integer division drops the odd half pixel: on a screen 1024 wide, (1024 - 227) / 2 gives 398,
  // and on one 768 high, (768 - 255) / 2 gives 256.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 227) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 255) / 2);
  EXPECT_EQ(outer.right - outer.left, 227);
  EXPECT_EQ(outer.bottom - outer.top, 255);

  EXPECT_EQ(class_of(hwnd), L"WTWindow");
  EXPECT_EQ(text_of(hwnd), L"Quenvar");
  // The system gives every top-level window WS_CLIPSIBLINGS of its own accord.
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & ~DWORD{WS_CLIPSIBLINGS};
  // Neither WS_THICKFRAME nor WS_MAXIMIZEBOX is here, so the frame cannot be dragged or maximized.
  // The comparison is for equality, so an extra style bit fails as surely as a missing one.
  const DWORD wanted = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE;
  EXPECT_EQ(style, wanted) << std::hex << style;
  // The system adds the window edge to every captioned window; nothing else.
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  EXPECT_EQ(ex_style & ~DWORD{WS_EX_WINDOWEDGE}, 0u) << std::hex << ex_style;
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
  EXPECT_EQ(GetParent(hwnd), nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
}

// Walks the sibling chain from the top of the Z order down and holds each window against one table
// row. A control in the wrong layer therefore fails at its row even if its place and text are
// right.
TEST_F(CalculatorWindow, StacksTheControlsInRecordOrderWithTheirPlacesStylesAndTexts) {
  struct Expected {
    const char* name;
    // Null where the test leaves the class name open, as it does for the labels.
    const wchar_t* window_class;
    RECT place;  // left, top, right, bottom in the client area
    DWORD style, ex_style;
    const char* text;
  };
  const DWORD label = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
  const DWORD edit = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD button = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON |
                       BS_MULTILINE | BS_CENTER | BS_VCENTER;
  // 编辑框4 starts 304 pixels down in a window whose outer height is 255, so it lies wholly outside
  // what the user sees. It is still a visible-styled tab stop and must stay in the table.
  const Expected top_to_bottom[] = {
      {"透明标签5", nullptr, {152, 208, 208, 224}, label, WS_EX_TRANSPARENT, "更多软件"},
      {"透明标签4", nullptr, {8, 136, 72, 160}, label, WS_EX_TRANSPARENT, "预估收益"},
      {"透明标签3", nullptr, {8, 96, 64, 120}, label, WS_EX_TRANSPARENT, "年化利率"},
      {"透明标签2", nullptr, {8, 56, 64, 80}, label, WS_EX_TRANSPARENT, "投资天数"},
      {"透明标签1", nullptr, {8, 16, 56, 40}, label, WS_EX_TRANSPARENT, "投资金额"},
      {"编辑框5", L"Edit", {88, 136, 192, 160}, edit, WS_EX_CLIENTEDGE, ""},
      {"按钮1", L"Button", {16, 176, 200, 200}, button, 0, "计算"},
      {"编辑框4", L"Edit", {216, 304, 464, 416}, edit, WS_EX_CLIENTEDGE, ""},
      {"编辑框3", L"Edit", {88, 96, 192, 120}, edit, WS_EX_CLIENTEDGE, "8"},
      {"编辑框2", L"Edit", {88, 56, 192, 80}, edit, WS_EX_CLIENTEDGE, "7"},
      {"编辑框1", L"Edit", {88, 16, 192, 40}, edit, WS_EX_CLIENTEDGE, "10000"},
  };
  HWND at = GetWindow(hwnd, GW_CHILD);
  for (const Expected& e : top_to_bottom) {
    // Stops the test when the chain ends before the table does, since the calls below need a real
    // window.
    ASSERT_NE(at, nullptr) << e.name;
    EXPECT_EQ(at, child(e.name)) << e.name;
    if (e.window_class != nullptr) {
      EXPECT_EQ(class_of(at), e.window_class) << e.name;
    }
    RECT place{};
    GetWindowRect(at, &place);
    // GetWindowRect answers in screen coordinates, the table is in client ones. A count of 2 maps
    // the RECT as its two corner points.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_TRUE(EqualRect(&place, &e.place)) << e.name << " at " << place.left << "," << place.top
                                             << " to " << place.right << "," << place.bottom;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(at, GWL_STYLE)), e.style) << e.name;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(at, GWL_EXSTYLE)), e.ex_style) << e.name;
    EXPECT_EQ(text_of(at), wide(e.text)) << e.name;
    at = GetWindow(at, GW_HWNDNEXT);
  }
  // The chain must end with the table: a leftover window here would be a child that no row
  // describes.
  EXPECT_EQ(at, nullptr);
}

// An edit box's client area is expected to be exactly one text line high, with the rest of the
// height left outside it as non-client space. This holds for the boxes 24 pixels high and for
// 编辑框4, which is 112 high.
TEST_F(CalculatorWindow, EditBoxesKeepTheirLineMidwayBetweenTopAndBottom) {
  for (const char* name : {"编辑框1", "编辑框4", "编辑框5"}) {
    HWND box = child(name);
    HDC dc = GetDC(box);
    // A fresh DC carries the system font, so the box's own font has to be selected before
    // measuring. The old font goes back in before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE w{};
    GetTextExtentPoint32W(dc, L"W", 1, &w);
    SelectObject(dc, old);
    ReleaseDC(box, dc);

    RECT outer{}, client{};
    GetWindowRect(box, &outer);
    GetClientRect(box, &client);
    // Brings the client rectangle to screen coordinates, so that it can be subtracted from the
    // outer one.
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const LONG edge = 2;  // the sunken client edge
    const LONG above = client.top - (outer.top + edge);
    const LONG below = (outer.bottom - edge) - client.bottom;
    EXPECT_EQ(client.bottom - client.top, w.cy) << name;
    // An odd spare pixel goes below the line. A box 24 high has 20 inside its edges: a line of 13
    // leaves 7, split 3 above and 4 below, while a line of 12 leaves 8, split 4 and 4.
    EXPECT_TRUE(below == above || below == above + 1) << name << ": " << above << "/" << below;
  }
}

TEST_F(CalculatorWindow, TabWalksTheTabOrderAndShiftTabWalksBack) {
  // The first box is repeated at the end so that the walk also covers the wrap-around. The button
  // comes before 编辑框5, and the out-of-sight 编辑框4 takes its turn like the others.
  const char* order[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "按钮1", "编辑框5", "编辑框1"};
  SetFocus(child("编辑框1"));
  ASSERT_EQ(GetFocus(), child("编辑框1"));
  for (std::size_t i = 1; i < std::size(order); ++i) {
    // The message is built by hand and given straight to pre_translate, without the queue. It is
    // addressed to whichever control has the focus now, so each step starts where the last one
    // ended.
    const MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(ui::win32::pre_translate(tab));
    EXPECT_EQ(GetFocus(), child(order[i])) << "Tab " << i;
  }
  // The key state belongs to the thread and stays until it is set again, so it covers the whole
  // loop below. TearDown clears it for the next test.
  hold_keys(false, true, false);
  // The focus is on the last entry, index 6, after the forward walk. The decrement in the
  // condition makes 5 the first index checked and 0 the last, six steps back in all.
  for (std::size_t i = std::size(order) - 1; i-- > 0;) {
    const MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(ui::win32::pre_translate(tab));
    EXPECT_EQ(GetFocus(), child(order[i])) << "Shift+Tab to " << i;
  }
  // With Ctrl held Tab is not the window's.
  hold_keys(true, false, false);
  const MSG ctrl_tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(ui::win32::pre_translate(ctrl_tab));
}

// A false answer means the message was not consumed and may go on to the focused control. Enter in
// particular neither presses the button nor closes the window.
TEST_F(CalculatorWindow, EnterAndF1GoOnToTheControl) {
  SetFocus(child("编辑框2"));
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_F1}, WPARAM{'A'}}) {
    const MSG msg{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_FALSE(ui::win32::pre_translate(msg)) << key;
  }
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(CalculatorWindow, EscClosesTheWindowFromAnyControl) {
  SetFocus(child("按钮1"));
  const MSG esc{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(ui::win32::pre_translate(esc));
  // No messages are pumped in between, so the window must be gone by the time pre_translate
  // returns. TearDown tests IsWindow first and so does not destroy it twice.
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(FormWindow::find(calc::calculator_window), nullptr);
}

// Each non-null text read back belongs to the caller and goes back through ui::release_text. An
// empty box reads as null, whether it was emptied with null or with "".
TEST_F(CalculatorWindow, TextsGoInAndOutByteForByte) {
  const char* texts[] = {"１２．５", "10000", "a 吴 W", "更多软件计算"};
  for (const char* text : texts) {
    ui::write_control_text(calc::rate_box, text);
    char* back = ui::read_control_text(calc::rate_box);
    ASSERT_NE(back, nullptr) << text;
    EXPECT_STREQ(back, text);
    ui::release_text(back);
  }
  ui::write_control_text(calc::rate_box, nullptr);
  EXPECT_EQ(ui::read_control_text(calc::rate_box), nullptr);
  ui::write_control_text(calc::rate_box, "");
  EXPECT_EQ(ui::read_control_text(calc::rate_box), nullptr);
}

TEST_F(CalculatorWindow, ABoxHoldsAMebibyteOfText) {
  std::string big(1u << 20, 'x');
  // One differing character at the front makes a shifted or wrongly started copy show up in the
  // byte comparison, which a run of equal letters would hide.
  big.front() = '9';
  ui::write_control_text(calc::amount_box, big.c_str());
  char* back = ui::read_control_text(calc::amount_box);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::strlen(back), big.size());
  EXPECT_EQ(std::memcmp(back, big.data(), big.size()), 0);
  ui::release_text(back);
}

// ---- A form of the tests' own: events and the mouse ------------------------------------

struct Press {
  std::int32_t x, y, keys;
};
// The event bindings are constant and hold plain function pointers, so the handlers cannot reach
// the fixture. They exchange data with the tests through these globals, which SetUp resets for
// each test.
std::vector<Press> presses;
// What on_press returns: no value and true both let the press go on to the control, false stops it
// there.
std::optional<bool> press_result;
bool close_on_press = false;
int clicks = 0;
struct CreatedSeen {
  // visible starts as true, the failing answer, so a handler that never ran cannot pass for one
  // that saw a hidden window.
  bool ran = false, visible = true, controls_exist = false;
} created_seen;

constexpr std::int32_t test_window = 77;

std::optional<bool> on_press(std::int32_t x, std::int32_t y, std::int32_t keys) {
  presses.push_back({x, y, keys});
  // Destroys the window while pre_translate is still handling the press, the case in which it must
  // not touch the window or control afterwards. The press is recorded first.
  if (close_on_press) DestroyWindow(FormWindow::find(test_window)->hwnd());
  return press_result;
}
void on_click() { ++clicks; }
void on_created() {
  // The event fires inside load(), before the fixture's own pointer is set, so the window has to
  // be looked up by its id.
  FormWindow* window = FormWindow::find(test_window);
  created_seen.ran = window != nullptr;
  if (window == nullptr) return;
  created_seen.visible = IsWindowVisible(window->hwnd()) != FALSE;
  const ui::win32::Control* label = window->control("标签");
  const ui::win32::Control* button = window->control("按钮");
  created_seen.controls_exist =
      label != nullptr && button != nullptr && IsWindow(label->hwnd()) && IsWindow(button->hwnd());
}

constexpr ui::EventBinding press_events[] = {ui::on_left_button_down(&on_press)};
constexpr ui::EventBinding click_events[] = {ui::on_clicked(&on_click)};
constexpr ui::EventBinding window_events[] = {ui::on_created(&on_created)};
constexpr ui::ControlRecord test_controls[] = {
    {.kind = ui::Kind::trans_label,
     .name = "标签",
     .left = 10,
     .top = 10,
     .width = 60,
     .height = 20,
     .text = "按这里",
     .events = press_events},
    {.kind = ui::Kind::button,
     .name = "按钮",
     .left = 10,
     .top = 40,
     .width = 80,
     .height = 24,
     .text = "计算",
     .tab_stop = true,
     .events = click_events},
    {.kind = ui::Kind::edit_box,
     .name = "框",
     .left = 10,
     .top = 70,
     .width = 80,
     .height = 10,
     .text = nullptr,
     .tab_stop = true},  // lower than its font: raised to the minimum
};
constexpr ui::WindowRecord test_form{
    .id = test_window,
    .left = 20,
    .top = 30,
    .width = 200,
    .height = 150,
    .properties = {.title = "测试", .start_position = ui::StartPosition::stored},
    .controls = test_controls,
    .events = window_events};

class TestWindow : public LoadedWindow {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    presses.clear();
    press_result.reset();
    close_on_press = false;
    clicks = 0;
    // The resets must precede load(): the created event runs during loading, and clearing
    // afterwards would wipe what it recorded.
    created_seen = {};
    load(test_form);
  }
  // Packs no modifier keys: the wParam is MK_LBUTTON throughout, and Ctrl, Shift and Alt come from
  // the thread's key state as set by hold_keys.
  MSG press_on(const char* name, LPARAM where) {
    return MSG{window->control(name)->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, where, 0, {}};
  }
};

TEST_F(TestWindow, CreatedEventRunsWithAllControlsBeforeTheWindowIsShown) {
  EXPECT_TRUE(created_seen.ran);
  EXPECT_TRUE(created_seen.controls_exist);
  EXPECT_FALSE(created_seen.visible);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.left, 20);  // start position 0: the stored place
  EXPECT_EQ(outer.top, 30);
  EXPECT_EQ(text_of(hwnd), wide("测试"));
}

TEST_F(TestWindow, LowEditBoxIsRaisedToItsFontsMinimum) {
  HWND box = window->control("框")->hwnd();
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE glyph{};
  GetTextExtentPoint32W(dc, L"\u5434", 1, &glyph);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  RECT outer{};
  GetWindowRect(box, &outer);
  // The record asks for a height of 10. With a glyph 12 high and edges of 2, the box must come out
  // at 12 + 2 * 2 = 16 instead.
  EXPECT_EQ(outer.bottom - outer.top, glyph.cy + 2 * GetSystemMetrics(SM_CYEDGE));
}

TEST_F(TestWindow, PressRaisesTheEventWithUnsignedPositionAndKeyMask) {
  struct Case {
    LPARAM where;
    bool ctrl, shift, alt;
    Press expected;
  };
  // The mask adds 1 for Ctrl, 2 for Shift and 4 for Alt, so Ctrl with Alt gives 5. The second
  // position checks that the halves of lParam are not sign-extended: 0xFFFF must arrive as 65535,
  // not -1, and 0x8000 as 32768.
  const Case cases[] = {
      {MAKELPARAM(5, 7), false, false, false, {5, 7, 0}},
      {MAKELPARAM(0xFFFF, 0x8000), true, false, true, {65535, 32768, 5}},
      {MAKELPARAM(1, 2), false, true, false, {1, 2, 2}},
      {MAKELPARAM(3, 4), true, true, true, {3, 4, 7}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that entry 0 is this case's press and a count of 1 shows the
    // handler ran once.
    presses.clear();
    hold_keys(c.ctrl, c.shift, c.alt);
    EXPECT_FALSE(ui::win32::pre_translate(press_on("标签", c.where)));  // no value: goes on
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].x, c.expected.x);
    EXPECT_EQ(presses[0].y, c.expected.y);
    EXPECT_EQ(presses[0].keys, c.expected.keys);
  }
}

TEST_F(TestWindow, HandlerResultDecidesWhetherThePressGoesOn) {
  press_result = true;
  EXPECT_FALSE(ui::win32::pre_translate(press_on("标签", 0)));
  press_result = false;
  EXPECT_TRUE(ui::win32::pre_translate(press_on("标签", 0)));
  EXPECT_EQ(presses.size(), 2u);
}

TEST_F(TestWindow, PressThatClosesTheWindowIsDiscarded) {
  close_on_press = true;
  // press_result is empty here, which would normally let the press go on. It counts as handled all
  // the same, because the window it was meant for no longer exists.
  EXPECT_TRUE(ui::win32::pre_translate(press_on("标签", 0)));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(FormWindow::find(test_window), nullptr);
}

TEST_F(TestWindow, OnlyTheLeftButtonOnABoundControlRaisesTheEvent) {
  MSG right = press_on("标签", 0);
  right.message = WM_RBUTTONDOWN;
  EXPECT_FALSE(ui::win32::pre_translate(right));
  MSG twice = press_on("标签", 0);
  twice.message = WM_LBUTTONDBLCLK;  // the second press of a double-click
  EXPECT_FALSE(ui::win32::pre_translate(twice));
  EXPECT_FALSE(ui::win32::pre_translate(press_on("按钮", 0)));  // nothing bound
  const MSG on_window{hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
  EXPECT_FALSE(ui::win32::pre_translate(on_window));
  EXPECT_TRUE(presses.empty());
}

TEST_F(TestWindow, ButtonClickRaisesTheClickedEvent) {
  // BM_CLICK makes the button notify its parent before SendMessage returns, so the count can be
  // checked without pumping messages.
  SendMessageW(window->control("按钮")->hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TestWindow, LabelTakesNoFocusAndItsTextCanChange) {
  HWND label = window->control("标签")->hwnd();
  EXPECT_EQ(text_of(label), wide("按这里"));
  SetWindowTextW(label, L"x");
  EXPECT_EQ(text_of(label), L"x");
  SetFocus(window->control("框")->hwnd());
  const MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(ui::win32::pre_translate(tab));
  EXPECT_EQ(GetFocus(), window->control("按钮")->hwnd());  // creation order: 框 first, 按钮
}

}  // namespace

// ---- A window half built ---------------------------------------------------------------

// While a window's controls are being made, one by one, its lookups, its focus and its Tab
// order must touch only the controls that exist: seen from a CBT hook each time a control's
// window is about to be made, when some controls have their windows and the others none yet.
// (Wine swallows a fault inside a hook, so a fault shows as answers missing from the counts.)
constexpr std::int32_t half_built_window = 78;
constexpr const char* half_built_names[] = {"甲", "乙", "丙", "丁"};
struct HalfBuiltSeen {
  int controls_made = 0;     // CBT calls for the window's controls
  int with_a_window = 0;     // control() answers that had a window
  int without_a_window = 0;  // control() answers of nothing, or of a control without one
} half_built_seen;

// The system calls this before a window is created. Only children of the half-built form are
// counted: the form's own creation is passed over, as it then has no registered window or no
// handle yet.
LRESULT CALLBACK watch_half_built(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    FormWindow* window = FormWindow::find(half_built_window);
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam);
    if (window != nullptr && window->hwnd() != nullptr &&
        create->lpcs->hwndParent == window->hwnd()) {
      ++half_built_seen.controls_made;
      for (const char* name : half_built_names) {
        const ui::win32::Control* c = window->control(name);
        if (c != nullptr && c->hwnd() != nullptr && IsWindow(c->hwnd())) {
          ++half_built_seen.with_a_window;
        } else {
          ++half_built_seen.without_a_window;
        }
      }
      // The focus comes to the window, and Tab is pressed in it.
      SendMessageW(window->hwnd(), WM_SETFOCUS, 0, 0);
      MSG tab{window->hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
      (void)ui::win32::pre_translate(tab);
    }
  }
  // For HCBT_CREATEWND a nonzero answer would prevent the window from being created, so the next
  // hook's answer is passed on.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// clang-format off
constexpr ui::ControlRecord half_built_controls[] = {
    {.kind = ui::Kind::edit_box, .name = "甲", .left = 10, .top = 10, .width = 80, .height = 21,
     .text = "1", .tab_stop = true, .tab_order = 2},
    {.kind = ui::Kind::button, .name = "乙", .left = 10, .top = 40, .width = 80, .height = 24,
     .text = "2", .tab_stop = true, .tab_order = 1},
    {.kind = ui::Kind::trans_label, .name = "丙", .left = 10, .top = 70, .width = 60,
     .height = 20, .text = "3"},
    {.kind = ui::Kind::edit_box, .name = "丁", .left = 100, .top = 10, .width = 80, .height = 21,
     .text = "4", .tab_stop = true, .tab_order = 3},
};
constexpr ui::WindowRecord half_built_form{
    .id = half_built_window, .left = 20, .top = 30, .width = 200, .height = 150,
    .properties = {.title = "半成", .start_position = ui::StartPosition::stored},
    .controls = half_built_controls};
// clang-format on

TEST_F(LoadedWindow, HalfBuiltWindowTouchesOnlyTheControlsThatExist) {
  // This test uses the base fixture, whose SetUp checks nothing, so it has to ask for the display
  // itself.
  REQUIRE_DISPLAY();
  half_built_seen = {};
  // Installed before load() and for this thread only, as the controls are made inside that call. A
  // failed assertion in load() returns only from load(), so the hook is still removed.
  const HHOOK hook = SetWindowsHookExW(WH_CBT, &watch_half_built, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  load(half_built_form);
  UnhookWindowsHookEx(hook);
  // Four controls made; before the k-th, k - 1 of them had a window.
  EXPECT_EQ(half_built_seen.controls_made, 4);
  // Four hook calls with four lookups each give 16 answers: 6 with a window and 10 without. A
  // lookup that faulted would leave the sums short.
  EXPECT_EQ(half_built_seen.with_a_window, 0 + 1 + 2 + 3);
  EXPECT_EQ(half_built_seen.without_a_window, 4 + 3 + 2 + 1);
  // And the window came out whole.
  for (const char* name : half_built_names) {
    const ui::win32::Control* c = window->control(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(IsWindow(c->hwnd())) << name;
  }
}
