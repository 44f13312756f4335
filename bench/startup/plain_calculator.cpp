// The fair yardstick for Quenvar.exe's start-up: the calculator's window built by a plain Win32
// program written straight against the API, doing exactly the start-up work that Quenvar.exe
// must do and nothing more. It carries the program's resources (the manifest with common
// controls 6, the icon group), and in Quenvar.exe's order it
//
//   - keeps DLLs out of the current directory and makes the program's folder the current one;
//   - initialises OLE on its thread (ole32 imported, as Quenvar.exe imports it);
//   - registers the window class "WTWindow" (double clicks, redrawn when sized, arrow cursor, no
//     background brush) and creates the window: "Quenvar", fixed caption frame, system menu and
//     minimize box, 227 x 255 centred on the screen, the DEFAULT_GUI_FONT, large and small
//     "DEFAULT_ICON";
//   - creates the eleven controls hidden, in reverse record order, with their texts and places:
//     five EDITs (white, black text, the line centred between bands, each made at least as high
//     as its font's "吴" and its edges), one BUTTON "计算", five transparent labels of a class of
//     its own that draw their captions with DrawText;
//   - stacks them (the link label on top), shows them without activating them, then shows the
//     window and runs the message loop; OleUninitialize after it.
//
// What it leaves out is what Quenvar.exe does not pay for at start-up either: the accessible
// objects (made when a screen reader asks), the shell (loaded at the link's first press), the
// calculation. Closing it (WM_CLOSE, as the start-up launcher does) ends the process with code 0.
#include <windows.h>
#include <ole2.h>

#include <iterator>

#include "frame_window.h"

namespace plain {
namespace {

constexpr wchar_t window_class[] = L"WTWindow";
constexpr wchar_t label_class[] = L"PlainTransLabel";

HFONT gui_font() noexcept { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The edit boxes' background; made once, deleted after the loop.
HBRUSH white_brush = nullptr;
WNDPROC edit_procedure = nullptr;  // the system EDIT class's own

int glyph_height(HWND hwnd, const wchar_t* glyph) noexcept {
  const HDC dc = GetDC(hwnd);
  if (dc == nullptr) return 0;
  const HGDIOBJ old = SelectObject(dc, gui_font());
  SIZE size{};
  GetTextExtentPoint32W(dc, glyph, 1, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cy;
}

// The line of a single-line box midway between its top and bottom: the bands above and below it
// are taken out of the client area and painted white.
struct Bands {
  int top, bottom;
};
Bands bands_of(HWND edit, int inner_height) noexcept {
  const int line = glyph_height(edit, L"W");
  if (line <= 0 || inner_height <= line) return {0, 0};
  const int spare = inner_height - line;
  return {spare / 2, spare - spare / 2};
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = CallWindowProcW(edit_procedure, hwnd, message, wparam, lparam);
      RECT& client = *reinterpret_cast<RECT*>(lparam);
      const Bands b = bands_of(hwnd, client.bottom - client.top);
      client.top += b.top;
      client.bottom -= b.bottom;
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = CallWindowProcW(edit_procedure, hwnd, message, wparam, lparam);
      RECT outer{}, client{};
      GetWindowRect(hwnd, &outer);
      GetClientRect(hwnd, &client);
      MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
      OffsetRect(&client, -outer.left, -outer.top);
      const HDC dc = GetWindowDC(hwnd);
      if (dc != nullptr) {
        const int inner = outer.bottom - outer.top - 2 * GetSystemMetrics(SM_CYEDGE);
        const Bands b = bands_of(hwnd, inner);
        const RECT above{client.left, client.top - b.top, client.right, client.top};
        const RECT below{client.left, client.bottom, client.right, client.bottom + b.bottom};
        FillRect(dc, &above, white_brush);
        FillRect(dc, &below, white_brush);
        ReleaseDC(hwnd, dc);
      }
      return result;
    }
    default: return CallWindowProcW(edit_procedure, hwnd, message, wparam, lparam);
  }
}

LRESULT CALLBACK label_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd, &ps);
      wchar_t caption[32];
      const int length = GetWindowTextW(hwnd, caption, static_cast<int>(std::size(caption)));
      if (dc != nullptr && length > 0) {
        const HGDIOBJ old = SelectObject(dc, gui_font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT area{};
        GetClientRect(hwnd, &area);
        DrawTextW(dc, caption, length, &area, DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the window's background shows through
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLOREDIT:
      SetTextColor(reinterpret_cast<HDC>(wparam), RGB(0, 0, 0));
      SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(white_brush);
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

void enter_program_folder() noexcept {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  DWORD cut = length;
  while (cut > 0 && path[cut - 1] != L'\\' && path[cut - 1] != L'/') --cut;
  if (cut == 0) return;
  path[cut] = L'\0';
  SetCurrentDirectoryW(path);
}

void restrict_dll_search() noexcept {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto set_default =
      reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (set_default == nullptr || !set_default(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

// The controls in record order (the first on top), each with its place and text.
struct Child {
  enum Kind { label, edit, button } kind;
  const wchar_t* text;
  int left, top, width, height;
};
constexpr Child children[] = {
    {Child::label, L"更多软件", 152, 208, 56, 16}, {Child::label, L"预估收益", 8, 136, 64, 24},
    {Child::label, L"年化利率", 8, 96, 56, 24},    {Child::label, L"投资天数", 8, 56, 56, 24},
    {Child::label, L"投资金额", 8, 16, 48, 24},    {Child::edit, L"", 88, 136, 104, 24},
    {Child::button, L"计算", 16, 176, 184, 24},    {Child::edit, L"", 216, 304, 248, 112},
    {Child::edit, L"8", 88, 96, 104, 24},          {Child::edit, L"7", 88, 56, 104, 24},
    {Child::edit, L"10000", 88, 16, 104, 24},
};
constexpr int child_count = static_cast<int>(std::size(children));

HWND create_child(HWND parent, HINSTANCE instance, const Child& c, int id) noexcept {
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  HWND hwnd = nullptr;
  switch (c.kind) {
    case Child::label:
      hwnd = CreateWindowExW(WS_EX_TRANSPARENT, label_class, c.text, WS_CHILD | WS_CLIPSIBLINGS,
                             c.left, c.top, c.width, c.height, parent, menu, instance, nullptr);
      break;
    case Child::button:
      hwnd = CreateWindowExW(0, L"BUTTON", c.text,
                             WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON |
                                 BS_MULTILINE | BS_CENTER | BS_VCENTER,
                             c.left, c.top, c.width, c.height, parent, menu, instance, nullptr);
      break;
    case Child::edit: {
      const int minimum = glyph_height(parent, L"吴") + 2 * GetSystemMetrics(SM_CYEDGE);
      hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", c.text,
                             WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL, c.left,
                             c.top, c.width, c.height < minimum ? minimum : c.height, parent, menu,
                             instance, nullptr);
      break;
    }
  }
  if (hwnd == nullptr) return nullptr;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
  if (c.kind == Child::edit) {
    SendMessageW(hwnd, EM_LIMITTEXT, 0, 0);
    SendMessageW(hwnd, EM_SETSEL, 0, 0);
    edit_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&edit_proc)));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return hwnd;
}

int run(HINSTANCE instance) noexcept {
  restrict_dll_search();
  enter_program_folder();
  const bool ole = SUCCEEDED(OleInitialize(nullptr));

  // No background brush: the window paints its own (WM_ERASEBKGND).
  const auto no_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (!startup_bench::register_class(instance, window_class, &window_proc, no_brush) ||
      !startup_bench::register_class(instance, label_class, &label_proc, no_brush)) {
    return 1;
  }
  const HWND hwnd = startup_bench::create_frame(instance, window_class);
  if (hwnd == nullptr) return 1;
  using startup_bench::window_height;
  using startup_bench::window_width;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - window_width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - window_height) / 2;
  RECT outer{};  // exactly the outer size, whatever the system made of it
  GetWindowRect(hwnd, &outer);
  if (outer.right - outer.left != window_width || outer.bottom - outer.top != window_height) {
    SetWindowPos(hwnd, nullptr, left, top, window_width, window_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
  const auto big = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 32, 32, 0));
  const auto small =
      static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0));
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

  white_brush = CreateSolidBrush(RGB(255, 255, 255));
  HWND made[child_count] = {};
  for (int i = child_count; i-- > 0;) {  // the last record first
    made[i] = create_child(hwnd, instance, children[i], child_count - i);
    if (made[i] == nullptr) return 1;
  }
  HWND above = HWND_TOP;
  for (const HWND child : made) {
    SetWindowPos(child, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = child;
  }
  for (const HWND child : made) ShowWindow(child, SW_SHOWNA);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  const int code = startup_bench::run_message_loop();
  DeleteObject(white_brush);
  if (big != nullptr) DestroyIcon(big);
  if (small != nullptr) DestroyIcon(small);
  if (ole) OleUninitialize();
  return code;
}

}  // namespace
}  // namespace plain

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return plain::run(instance); }
