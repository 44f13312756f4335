#include "scenarios.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "automation.h"
#include "form.h"
#include "image.h"
#include "report.h"

namespace e2e {

namespace {

using std::chrono::milliseconds;

bool same_class(std::wstring_view actual, std::wstring_view expected) {
  return actual.size() == expected.size() &&
         std::equal(actual.begin(), actual.end(), expected.begin(),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

std::string point8(long x, long y) {
  return std::string("(")
      .append(std::to_string(x))
      .append(", ")
      .append(std::to_string(y))
      .append(")");
}

std::string colour8(std::uint32_t rgb) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(rgb));
  return buffer;
}

// One started program with its controls found, for the length of a scenario.
class Session {
 public:
  Session(const std::wstring& exe, Report& report)
      : report_(report), app_(exe, report), form_(app_, report) {
    front();
  }

  Report& report() noexcept { return report_; }
  App& app() noexcept { return app_; }
  const Form& form() const noexcept { return form_; }

  std::string name(HWND window) const { return utf8(form_.name_of(window)); }

  void front() {
    if (!app_.bring_to_front()) report_.abort("the window did not come to the foreground");
  }

  // Waits (bounded) until the focus is on `expected`; reports where it is otherwise.
  bool expect_focus(HWND expected, const std::string& what, milliseconds limit = short_wait) {
    wait_until([&] { return app_.focus() == expected; }, limit);
    const HWND actual = app_.focus();
    return report_.check(actual == expected, what, name(expected), name(actual));
  }

  // Waits (bounded) until the box holds `expected`; reports what it holds otherwise.
  bool expect_content(HWND box, std::wstring_view expected, const std::string& what,
                      milliseconds limit = short_wait) {
    wait_until([&] { return content_of(box) == expected; }, limit);
    return report_.expect_text(what, expected, content_of(box));
  }

  // Clicks into a visible box, replaces its content by typing, checks that the box took it.
  bool enter(HWND box, std::wstring_view text, milliseconds limit = short_wait) {
    click(centre_of(box));
    expect_focus(box, "focus after clicking into " + name(box), limit);
    // Emptied first, so that the wait below cannot pass on the old content.
    select_all_and_type(L"");
    if (!expect_content(box, L"", "emptying " + name(box), limit)) return false;
    if (text.empty()) return true;
    type(text);
    return expect_content(box, text, "typing " + quoted(text) + " into " + name(box), limit);
  }

  struct Outcome {
    std::wstring fraction;
    std::wstring result;
  };

  // Clicks 计算 and returns what 编辑框4 and 编辑框5 then hold. 编辑框5 is given a marker
  // first, so that the end of the calculation can be seen even when the result does not change.
  Outcome calculate(milliseconds limit = short_wait) {
    const bool marked = enter(form_.result(), L"?", limit);
    click(centre_of(form_.button()));
    if (marked) wait_until([&] { return content_of(form_.result()) != L"?"; }, limit);
    return {content_of(form_.fraction()), content_of(form_.result())};
  }

  // Presses Esc and checks that the process ends with exit code 0.
  void close_and_expect_exit_code_0(const std::string& how) {
    front();
    press(VK_ESCAPE);
    expect_exit_code_0(how);
  }

  void expect_exit_code_0(const std::string& how) { app_.expect_exit_code_0(how); }

 private:
  Report& report_;
  App app_;
  Form form_;
};

// ---- layout ---------------------------------------------------------------------------------

void check_window(Session& s) {
  Report& r = s.report();
  const HWND w = s.app().window();
  RECT outer{};
  GetWindowRect(w, &outer);
  r.check(outer.left == 846 && outer.top == 412, "window place on a 1920 x 1080 screen",
          point8(846, 412), point8(outer.left, outer.top));
  r.check(
      outer.right - outer.left == 227 && outer.bottom - outer.top == 255, "window outer size",
      "227 x 255",
      std::to_string(outer.right - outer.left) + " x " + std::to_string(outer.bottom - outer.top));
  r.expect_text("window title", L"Quenvar", caption_of(w));
  r.expect_text("window class", L"WTWindow", class_of(w));
  r.expect_hex("window style", window_style,
               static_cast<unsigned long>(GetWindowLongW(w, GWL_STYLE)));
  r.expect_hex("window extended style", window_ex_style,
               static_cast<unsigned long>(GetWindowLongW(w, GWL_EXSTYLE)));
  r.check(GetParent(w) == nullptr && GetWindow(w, GW_OWNER) == nullptr, "window parent and owner",
          "none", "present");
  r.check(GetSystemMetrics(SM_CXSCREEN) == 1920 && GetSystemMetrics(SM_CYSCREEN) == 1080,
          "screen size (harness)", "1920 x 1080",
          std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " x " +
              std::to_string(GetSystemMetrics(SM_CYSCREEN)));
}

void check_controls(Session& s) {
  Report& r = s.report();
  const Form& form = s.form();
  std::wstring label_class;
  for (std::size_t i = 0; i < form_controls.size(); ++i) {
    const Expected& c = form_controls[i];
    const HWND h = form.at(i);
    const std::string n = utf8(c.name);
    const RECT place = client_rect_of(h);
    r.check(place.right - place.left == c.width && place.bottom - place.top == c.height,
            n + " size", std::to_string(c.width) + " x " + std::to_string(c.height),
            std::to_string(place.right - place.left) + " x " +
                std::to_string(place.bottom - place.top));
    const std::wstring text = c.kind == Kind::edit ? content_of(h) : caption_of(h);
    r.expect_text(n + " text", c.text, text);
    r.expect_hex(n + " style", expected_style(c.kind),
                 static_cast<unsigned long>(GetWindowLongW(h, GWL_STYLE)));
    r.expect_hex(n + " extended style", expected_ex_style(c.kind),
                 static_cast<unsigned long>(GetWindowLongW(h, GWL_EXSTYLE)));
    r.check(GetParent(h) == s.app().window(), n + " parent", "the window", "another window");
    r.check(IsWindowEnabled(h) != FALSE, n + " enabled", "yes", "no");
    const std::wstring cls = class_of(h);
    switch (c.kind) {
      case Kind::edit:
        r.check(same_class(cls, L"Edit"), n + " class", "\"Edit\"", quoted(cls));
        break;
      case Kind::button:
        r.check(same_class(cls, L"Button"), n + " class", "\"Button\"", quoted(cls));
        break;
      case Kind::label:
        if (label_class.empty()) label_class = cls;
        r.check(cls == label_class, n + " class",
                "the class of the other labels " + quoted(label_class), quoted(cls));
        r.check(!same_class(cls, L"Static") && !same_class(cls, L"Edit") &&
                    !same_class(cls, L"Button") && !same_class(cls, L"WTWindow"),
                n + " class", "a label class of the program's own", quoted(cls));
        break;
    }
  }

  // Stacking order: exactly the eleven controls, from the top.
  std::vector<HWND> stack;
  for (HWND child = GetWindow(s.app().window(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    stack.push_back(child);
  }
  r.expect_int("number of child windows", static_cast<long long>(form_controls.size()),
               static_cast<long long>(stack.size()));
  std::string expected_order;
  std::string actual_order;
  for (std::size_t i = 0; i < form_controls.size(); ++i)
    expected_order += utf8(form_controls[i].name) + " ";
  for (const HWND h : stack) actual_order += s.name(h) + " ";
  r.check(expected_order == actual_order, "stacking order from the top", expected_order,
          actual_order);

  // The hidden box is shown in the window-system sense but lies below the window's bottom.
  RECT client{};
  GetClientRect(s.app().window(), &client);
  const RECT hidden = client_rect_of(form.fraction());
  r.check(IsWindowVisible(form.fraction()) != FALSE && hidden.top >= client.bottom,
          "编辑框4 visible but below the client area",
          "visible, top >= " + std::to_string(client.bottom),
          std::string(IsWindowVisible(form.fraction()) ? "visible" : "not visible") + ", top " +
              std::to_string(hidden.top));
}

// ---- screenshot checks ----------------------------------------------------------------------

struct Shot {
  Image image;
  POINT client_origin;  // the client area's top-left corner in the image
  RECT client;          // client size

  std::uint32_t at_client(long x, long y) const {
    return image.at(static_cast<int>(x + client_origin.x), static_cast<int>(y + client_origin.y));
  }
};

Shot take_shot(Session& s) {
  const HWND w = s.app().window();
  move_pointer(POINT{0, 0});  // no hover effects on the button
  RECT outer{};
  GetWindowRect(w, &outer);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  Shot shot{capture_stable(outer), POINT{origin.x - outer.left, origin.y - outer.top}, RECT{}};
  GetClientRect(w, &shot.client);
  return shot;
}

bool inside(const RECT& r, long x, long y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void check_pixels(Session& s, const Shot& shot) {
  Report& r = s.report();
  const Form& form = s.form();
  const std::uint32_t face = rgb_of(GetSysColor(COLOR_BTNFACE));

  // Between the controls the client area is plain button face.
  std::vector<RECT> controls;
  for (std::size_t i = 0; i < form_controls.size(); ++i)
    controls.push_back(client_rect_of(form.at(i)));
  long stray = 0;
  std::string first;
  for (long y = 0; y < shot.client.bottom; ++y) {
    for (long x = 0; x < shot.client.right; ++x) {
      if (std::any_of(controls.begin(), controls.end(),
                      [&](const RECT& c) { return inside(c, x, y); }))
        continue;
      const std::uint32_t p = shot.at_client(x, y);
      if (p != face && ++stray <= 3) first += point8(x, y) + " " + colour8(p) + " ";
    }
  }
  r.check(stray == 0, "client area outside the controls", "all " + colour8(face) + " (button face)",
          std::to_string(stray) + " other pixels, first " + first);

  // Labels show the window's background around their black caption.
  for (int n = 1; n <= 5; ++n) {
    const HWND label = form.label(n);
    const std::string name = s.name(label);
    const RECT c = client_rect_of(label);
    long lighter = 0;
    long ink = 0;
    long face_pixels = 0;
    for (long y = c.top; y < c.bottom; ++y) {
      for (long x = c.left; x < c.right; ++x) {
        const std::uint32_t p = shot.at_client(x, y);
        if (p == face) ++face_pixels;
        if (brightness(p) > brightness(face)) ++lighter;
        if (brightness(p) < 96) ++ink;
      }
    }
    bool edges = true;
    for (long x = c.left; x < c.right; ++x) {
      edges = edges && shot.at_client(x, c.top) == face && shot.at_client(x, c.bottom - 1) == face;
    }
    r.check(edges && lighter == 0, name + " background",
            "button face " + colour8(face) + " behind the caption",
            std::string(edges ? "" : "other colours on its top or bottom row; ") +
                std::to_string(lighter) + " pixels lighter than button face");
    r.check(ink > 0 && face_pixels * 2 > (c.right - c.left) * (c.bottom - c.top),
            name + " caption drawn", "dark text on button face",
            std::to_string(ink) + " dark pixels, " + std::to_string(face_pixels) +
                " button-face pixels");
  }

  // The edit boxes are white inside and their line of text sits in the middle.
  for (const HWND box : {form.amount(), form.days(), form.rate(), form.result()}) {
    const std::string name = s.name(box);
    const RECT c = client_rect_of(box);
    long top_ink = -1;
    long bottom_ink = -1;
    for (long y = c.top + 2; y < c.bottom - 2; ++y) {
      for (long x = c.left + 2; x < c.right - 2; ++x) {
        if (brightness(shot.at_client(x, y)) < 128) {
          if (top_ink < 0) top_ink = y;
          bottom_ink = y;
          break;
        }
      }
    }
    const std::uint32_t inner = shot.at_client(c.right - 4, c.top + 3);
    r.check(inner == 0xFFFFFF, name + " background", "#FFFFFF", colour8(inner));
    if (!r.check(top_ink >= 0, name + " text drawn", "dark pixels inside the box", "none"))
      continue;
    // Twice the middles, to stay in whole numbers: rows top..bottom-1 have their middle at
    // (top + bottom - 1) / 2.
    const long ink_middle2 = top_ink + bottom_ink;
    const long box_middle2 = c.top + c.bottom - 1;
    char expected[64];
    char actual[96];
    std::snprintf(expected, sizeof expected, "within 1 px of row %.1f",
                  static_cast<double>(box_middle2) / 2);
    std::snprintf(actual, sizeof actual, "ink rows %ld to %ld, middle %.1f", top_ink, bottom_ink,
                  static_cast<double>(ink_middle2) / 2);
    r.check(std::labs(ink_middle2 - box_middle2) <= 2, name + " text centred vertically", expected,
            actual);
  }
}

// ---- calculation cases ----------------------------------------------------------------------

struct Case {
  const wchar_t* amount;
  const wchar_t* days;
  const wchar_t* rate;
  const wchar_t* fraction;  // expected in 编辑框4
  const wchar_t* result;    // expected in 编辑框5
};

constexpr Case cases[] = {
    {L"10000", L"0", L"8", L"0.08", L"0"},
    {L"10000", L"7", L"", L"0", L"0"},
    {L"abc", L"7", L"8", L"0.08", L"0"},
    {L"10000", L"7", L"-8", L"-0.08", L"-15.34"},
    {L"36500", L"1", L"1.005", L"0.01005", L"1.01"},
    {L"36500", L"1", L"0.005", L"5e-005", L"0.01"},
    {L"1000", L"365", L"1.234499999999996", L"0.012345", L"12.35"},
    {L"1", L"1", L"1", L"0.01", L"0"},
    {L"1", L"1", L"-1", L"-0.01", L"0"},
    {L"3807", L"365", L"10.5", L"0.105", L"399.74"},
    {L"1e20", L"365", L"8", L"0.08", L"8e+018"},
    {L"-10000", L"-7", L"8", L"0.08", L"15.34"},
    {L"1e400", L"0", L"8", L"0.08", L"-1.#IND"},
    {L"１００００", L"７", L"８", L"0.08", L"15.34"},
    {L"10000元", L"7天", L"8%", L"0.08", L"15.34"},
};

void run_case(Session& s, const Case& c) {
  Report& r = s.report();
  const Form& form = s.form();
  const std::string label =
      "amount " + quoted(c.amount) + ", days " + quoted(c.days) + ", rate " + quoted(c.rate);
  r.step(label);
  s.enter(form.amount(), c.amount);
  s.enter(form.days(), c.days);
  s.enter(form.rate(), c.rate);
  const auto outcome = s.calculate();
  r.expect_text("编辑框4 for " + label, c.fraction, outcome.fraction);
  r.expect_text("编辑框5 for " + label, c.result, outcome.result);
}

}  // namespace

// ---- scenarios ------------------------------------------------------------------------------

int layout(const std::wstring& exe, const Arguments&) {
  Report report("layout");
  Session s(exe, report);
  check_window(s);
  check_controls(s);
  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

int focus(const std::wstring& exe, const Arguments&) {
  Report report("focus");
  Session s(exe, report);
  const Form& f = s.form();
  s.expect_focus(f.amount(), "focus at start");

  report.step("Tab walks the tab order");
  const HWND forward[] = {f.days(), f.rate(), f.fraction(), f.button(), f.result(), f.amount()};
  int presses = 0;
  for (const HWND next : forward) {
    press(VK_TAB);
    s.expect_focus(next,
                   std::string("focus after ").append(std::to_string(++presses)).append(" Tab"));
  }

  report.step("Shift+Tab walks it backwards");
  const HWND backward[] = {f.result(), f.button(), f.fraction(), f.rate(), f.days(), f.amount()};
  presses = 0;
  for (const HWND next : backward) {
    press_with(VK_SHIFT, VK_TAB);
    s.expect_focus(
        next, std::string("focus after ").append(std::to_string(++presses)).append(" Shift+Tab"));
  }

  report.step("typing into the hidden box");
  for (int i = 0; i < 3; ++i) press(VK_TAB);
  if (s.expect_focus(f.fraction(), "focus after 3 Tab")) {
    select_all_and_type(L"abc");
    s.expect_content(f.fraction(), L"abc", "编辑框4 after typing \"abc\" into it");
  }
  click(centre_of(f.button()));
  s.expect_content(f.fraction(), L"0.08", "编辑框4 after clicking 计算");
  s.expect_content(f.result(), L"15.34", "编辑框5 after clicking 计算");
  s.expect_focus(f.button(), "focus after clicking 计算");

  report.step("clicking a caption label");
  const std::wstring before = content_of(f.amount());
  click(centre_of(f.label(1)));
  // Input is handled in order: after the Tab below is seen, so was the click.
  press(VK_TAB);
  s.expect_focus(f.result(), "focus after clicking 透明标签1 and pressing Tab (from 按钮1)");
  s.expect_content(f.amount(), before, "编辑框1 after clicking 透明标签1");

  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

int calculate(const std::wstring& exe, const Arguments&) {
  Report report("calculate");
  Session s(exe, report);
  const Form& f = s.form();

  report.step("Enter in a box does not calculate");
  for (const HWND box : {f.amount(), f.days(), f.rate(), f.result()}) {
    const std::wstring before = content_of(box);
    click(centre_of(box));
    s.expect_focus(box, "focus after clicking into " + s.name(box));
    press(VK_END);
    press(VK_RETURN);
    // A character after Enter: once it is in the box, Enter has been handled too.
    type(L"9");
    s.expect_content(box, before + L"9", s.name(box) + " after End, Enter, \"9\"");
    press(VK_BACK);
    s.expect_content(box, before, s.name(box) + " after Backspace");
    report.expect_text("编辑框4 after Enter in " + s.name(box), L"", content_of(f.fraction()));
    const std::wstring result = box == f.result() ? before : L"";
    report.expect_text("编辑框5 after Enter in " + s.name(box), result, content_of(f.result()));
  }

  report.step("the starting inputs");
  click(centre_of(f.button()));
  s.expect_content(f.result(), L"15.34", "编辑框5 after the first click on 计算");
  report.expect_text("编辑框4 after the first click on 计算", L"0.08", content_of(f.fraction()));
  report.step("a second click writes the same texts");
  const auto again = s.calculate();
  report.expect_text("编辑框4 after the second click", L"0.08", again.fraction);
  report.expect_text("编辑框5 after the second click", L"15.34", again.result);

  for (const Case& c : cases) run_case(s, c);

  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

int close(const std::wstring& exe, const Arguments& args) {
  const std::wstring how = args.empty() ? L"esc" : args[0];
  Report report("close " + utf8(how));
  Session s(exe, report);
  const Form& f = s.form();
  s.expect_focus(f.amount(), "focus at start");
  if (how == L"esc") {
    press(VK_ESCAPE);
  } else if (how == L"esc-hidden") {
    for (int i = 0; i < 3; ++i) press(VK_TAB);
    s.expect_focus(f.fraction(), "focus after 3 Tab");
    press(VK_ESCAPE);
  } else if (how == L"alt-f4") {
    press_with(VK_MENU, VK_F4);
  } else if (how == L"box") {
    // The close box: scan the middle of the title bar from the right for HTCLOSE.
    RECT outer{};
    GetWindowRect(s.app().window(), &outer);
    POINT client{0, 0};
    ClientToScreen(s.app().window(), &client);
    const long y = (outer.top + client.y) / 2;
    long first = -1;
    long last = -1;
    for (long x = outer.right - 1; x > outer.left; --x) {
      DWORD_PTR hit = 0;
      SendMessageTimeoutW(s.app().window(), WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG,
                          2000, &hit);
      if (hit == HTCLOSE) {
        if (last < 0) last = x;
        first = x;
      } else if (last >= 0) {
        break;
      }
    }
    if (!report.check(first >= 0, "close box in the title bar", "a point answering HTCLOSE",
                      "none")) {
      return report.finish();
    }
    click(POINT{(first + last) / 2, y});
  } else {
    report.abort("unknown way of closing: " + utf8(how));
  }
  s.expect_exit_code_0(utf8(how));
  return report.finish();
}

int locale(const std::wstring& exe, const Arguments& args) {
  Report report("locale");
  const unsigned expected_acp =
      args.empty() ? 0u : static_cast<unsigned>(std::wcstoul(args[0].c_str(), nullptr, 10));
  report.expect_int("ANSI code page of this run (harness)", expected_acp, GetACP());
  Session s(exe, report);
  const Form& f = s.form();
  report.expect_text("window title", L"Quenvar", caption_of(s.app().window()));
  const struct {
    HWND control;
    const wchar_t* text;
  } captions[] = {{f.label(1), L"投资金额"}, {f.label(2), L"投资天数"}, {f.label(3), L"年化利率"},
                  {f.label(4), L"预估收益"}, {f.label(5), L"更多软件"}, {f.button(), L"计算"}};
  for (const auto& c : captions)
    report.expect_text(s.name(c.control) + " caption", c.text, caption_of(c.control));

  run_case(s, {L"１００００", L"７", L"８", L"0.08", L"15.34"});
  run_case(s, {L"１２．５", L"３６５", L"１０", L"0.1", L"1.25"});
  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

int big_paste(const std::wstring& exe, const Arguments& args) {
  Report report("big-paste");
  Session s(exe, report);
  const Form& f = s.form();
  // 1 MiB of digits and a minute for each step, unless told otherwise (to see how the time
  // grows with the size): big-paste [digits [seconds]].
  const std::size_t size =
      args.empty() ? std::size_t{1} << 20 : std::wcstoul(args[0].c_str(), nullptr, 10);
  const milliseconds long_wait{1000 *
                               (args.size() < 2 ? 60 : std::wcstol(args[1].c_str(), nullptr, 10))};
  // Past 309 digits the amount is beyond the Number range: it reads as infinity, and so is the
  // return.
  if (size < 400) report.abort("big-paste needs at least 400 digits");
  std::wstring digits(size, L'0');
  for (std::size_t i = 0; i < size; ++i) digits[i] = static_cast<wchar_t>(L'1' + i % 9);

  report.step(std::to_string(size) + " digits on the clipboard");
  {
    const std::size_t bytes = (size + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* locked = memory != nullptr ? GlobalLock(memory) : nullptr;
    if (locked == nullptr) report.abort("no memory for the clipboard text");
    std::copy(digits.c_str(), digits.c_str() + size + 1, static_cast<wchar_t*>(locked));
    GlobalUnlock(memory);
    const bool opened = wait_until([] { return OpenClipboard(nullptr) != FALSE; }, short_wait);
    if (!opened) {
      GlobalFree(memory);
      report.abort("the clipboard could not be opened");
    }
    EmptyClipboard();
    // On success the clipboard owns the memory.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    CloseClipboard();
  }

  report.step("Ctrl+V into 编辑框1");
  click(centre_of(f.amount()));
  s.expect_focus(f.amount(), "focus after clicking into 编辑框1");
  select_all();
  // Ctrl+V over the selected starting text: the box then holds the pasted digits alone.
  press_with(VK_CONTROL, 'V');
  const auto ms_since = [](std::chrono::steady_clock::time_point t) {
    return std::to_string(
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - t).count());
  };
  const auto pasted = std::chrono::steady_clock::now();
  wait_until([&] { return content_length_of(f.amount()) == static_cast<long long>(size); },
             long_wait);
  say("the paste took " + ms_since(pasted) + " ms");
  report.expect_int("length of 编辑框1 after the paste", static_cast<long long>(size),
                    content_length_of(f.amount()));
  report.check(content_of(f.amount()) == digits, "编辑框1 after the paste", "the pasted digits",
               "other text");

  report.step("计算 on the long amount");
  auto started = std::chrono::steady_clock::now();
  s.enter(f.result(), L"?", long_wait);
  say("moving the focus to 编辑框5 and typing a marker took " + ms_since(started) + " ms");
  started = std::chrono::steady_clock::now();
  click(centre_of(f.button()));
  wait_until([&] { return content_of(f.result()) != L"?"; }, long_wait);
  say("the click on 计算 took " + ms_since(started) + " ms to show a result");
  const Session::Outcome outcome{content_of(f.fraction()), content_of(f.result())};
  report.check(responds(s.app().window(), long_wait), "window answers after the calculation", "yes",
               "no");
  report.check(s.app().running(), "program still running", "yes", "ended");
  report.expect_text("编辑框4", L"0.08", outcome.fraction);
  report.expect_text("编辑框5", L"1.#INF", outcome.result);
  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

// Wine draws the caption buttons (minimize, maximize, close) with the Marlett font; a prefix
// without it shows the letters "0", "1" and "r" in their place.
int CALLBACK font_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool marlett_installed() {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, L"Marlett", LF_FACESIZE);
  bool found = false;
  const HDC dc = GetDC(nullptr);  // the screen's DC, given back below
  EnumFontFamiliesExW(dc, &wanted, &font_found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

void check_caption_font(Report& report) {
  report.check(marlett_installed(), "Marlett font for the caption buttons",
               "installed in the prefix", "missing: the caption buttons show as letters");
}

int screenshot(const std::wstring& exe, const Arguments& args) {
  Report report("screenshot");
  if (args.empty()) report.abort("screenshot needs the path of the PNG to write");
  Session s(exe, report);
  click(centre_of(s.form().button()));
  s.expect_content(s.form().result(), L"15.34", "编辑框5 after clicking 计算");
  const Shot shot = take_shot(s);
  report.check(write_png(args[0], shot.image), "screenshot written", utf8(args[0]), "write failed");
  say("screenshot: " + utf8(args[0]));
  check_pixels(s, shot);
  check_caption_font(report);
  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

int show(const std::wstring& exe, const Arguments& args) {
  Report report("show");
  Session s(exe, report);
  const auto print = [&](const char* when) {
    say(std::string("The window ") + when + ":");
    for (std::size_t i = form_controls.size(); i-- > 0;) {
      const HWND h = s.form().at(i);
      const std::wstring text = form_controls[i].kind == Kind::edit ? content_of(h) : caption_of(h);
      say("  " + utf8(form_controls[i].name) + "  " + quoted(text));
    }
  };
  print("as it opened");
  click(centre_of(s.form().button()));
  s.expect_content(s.form().result(), L"15.34", "编辑框5 after clicking 计算");
  print("after clicking 计算");
  if (!args.empty()) {
    const Shot shot = take_shot(s);
    if (report.check(write_png(args[0], shot.image), "screenshot written", utf8(args[0]),
                     "write failed")) {
      say("Screenshot: " + utf8(args[0]));
    }
    check_caption_font(report);
  }
  s.close_and_expect_exit_code_0("Esc");
  return report.finish();
}

}  // namespace e2e
