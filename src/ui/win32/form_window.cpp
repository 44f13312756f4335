/*
 * Builds a top-level window and its controls from a WindowRecord and runs their messages and
 * events until the window is destroyed. load enters a new FormWindow in the list of loaded
 * windows, and build then makes the window, the hidden controls and their stacking, raises the
 * created event and shows the result. Messages reach the object through GWLP_USERDATA: window_proc
 * finds the FormWindow there, and the edit, button and label procedures find their Control.
 * pre_translate has to see a message before it is dispatched, since Tab, Esc and the left-button
 * event are handled there. The object frees itself on WM_NCDESTROY, so code that runs a handler or
 * sends WM_CLOSE must not touch its members afterwards unless the window is known to exist still.
 */
#include "ui/win32/form_window.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "ui/win32/accessible.h"
#include "ui/win32/encoding.h"
#include "ui/win32/program.h"

namespace ui::win32 {
namespace {

// Used when the record gives no class name of its own.
constexpr const wchar_t* default_window_class = L"WTWindow";
constexpr const wchar_t* label_class = L"QuenvarTransLabel";

// Every loaded window, newest first. One window in this program; no allocation for the list.
struct Entry {
  // Owned by the window itself: on_nc_destroy unlinks the entry just before it deletes the object,
  // so the pointer doesn't dangle.
  FormWindow* window;
  Entry* next;
};
// The head changes in two places, load and on_nc_destroy; find, any and pre_translate only walk
// the list. There is no lock, so all of them belong on the thread that runs the windows.
Entry* loaded = nullptr;

// A null name gives the module of the running executable, which is where the classes are
// registered and the icon resource is looked up.
HINSTANCE instance() noexcept { return GetModuleHandleW(nullptr); }

// Borrowed: stock objects are never deleted.
HFONT gui_font() noexcept { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
HBRUSH null_brush() noexcept { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

// A plain cast with no channel swapped: the record's colours must already be laid out as COLORREF,
// red in the lowest byte.
COLORREF colour_ref(Colour colour) noexcept { return static_cast<COLORREF>(colour); }

// Registering a name twice in one module fails, so a class that is found already counts as
// success. The second label of a window therefore gets true from the lookup and registers nothing.
bool register_class(const wchar_t* name, WNDPROC procedure) noexcept {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance(), name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The null brush keeps the system from painting a background by itself; on_erase_background
  // fills the window, and labels leave their area alone.
  wc.hbrBackground = null_brush();
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

// The height of one character of a font, as the edit control lays out its line.
std::int32_t glyph_height(HWND window, HFONT font, const wchar_t* glyph) noexcept {
  // Measures with the given font selected into the window's own device context. Any failure gives
  // 0, so callers must cope with a line height of 0.
  WindowDc dc{window, GetDC(window)};
  if (dc.get() == nullptr) return 0;
  Selected selected{dc.get(), font};
  SIZE size{};
  if (!GetTextExtentPoint32W(dc.get(), glyph, 1, &size)) return 0;
  return size.cy;
}

// Zero in alignment, input mode or case conversion adds no flag: left, writable, unchanged. A
// single-line box with alignment 1 and input mode 2 gets ES_AUTOHSCROLL, ES_CENTER and
// ES_PASSWORD. WS_VISIBLE is left out here and in button_style, because controls are shown only
// after they have been stacked.
DWORD edit_style(const EditBoxProperties& p) noexcept {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  style |= p.multi_line ? DWORD{ES_MULTILINE | ES_AUTOVSCROLL} : DWORD{ES_AUTOHSCROLL};
  // An edit control hides its selection when it loses the focus unless told otherwise, so the flag
  // is set for the opposite of the property.
  if (!p.hide_selection) style |= ES_NOHIDESEL;
  if (p.alignment == 1) style |= ES_CENTER;
  if (p.alignment == 2) style |= ES_RIGHT;
  if (p.input_mode == 1) style |= ES_READONLY;
  if (p.input_mode == 2) style |= ES_PASSWORD;
  if (p.case_conversion == 1) style |= ES_LOWERCASE;
  if (p.case_conversion == 2) style |= ES_UPPERCASE;
  // Border 5 is an ordinary style; 1 to 4 are extended styles and come from edit_ex_style.
  if (p.border_style == 5) style |= WS_BORDER;
  return style;
}

DWORD edit_ex_style(const EditBoxProperties& p) noexcept {
  switch (p.border_style) {
    case 1: return WS_EX_CLIENTEDGE;
    case 2: return WS_EX_DLGMODALFRAME;
    case 3: return WS_EX_STATICEDGE;
    case 4: return WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    default: return 0;
  }
}

// For both alignments 0 is the near edge, 2 the far edge and anything else the centre. Kind 1 with
// alignments 0 and 1 gives BS_DEFPUSHBUTTON, BS_LEFT and BS_VCENTER.
DWORD button_style(const ButtonProperties& p) noexcept {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | BS_MULTILINE;
  style |= p.button_kind == 1 ? DWORD{BS_DEFPUSHBUTTON} : DWORD{BS_PUSHBUTTON};
  style |= p.horizontal_alignment == 0 ? DWORD{BS_LEFT}
           : p.horizontal_alignment == 2 ? DWORD{BS_RIGHT} : DWORD{BS_CENTER};
  style |= p.vertical_alignment == 0 ? DWORD{BS_TOP}
           : p.vertical_alignment == 2 ? DWORD{BS_BOTTOM} : DWORD{BS_VCENTER};
  return style;
}

// Left and top are the zero values of the DrawText flags, so alignment 0 adds nothing. The
// vertical alignment is read only for a caption without word wrap. DT_NOCLIP lets a caption or its
// shifted copy run past the rectangle it is given.
UINT label_format(const TransLabelProperties& p) noexcept {
  UINT format = DT_NOCLIP;
  if (p.word_wrap) {
    format |= DT_WORDBREAK | DT_VCENTER;
  } else {
    format |= DT_SINGLELINE;
    if (p.vertical_alignment == 1) format |= DT_VCENTER;
    if (p.vertical_alignment == 2) format |= DT_BOTTOM;
  }
  if (p.horizontal_alignment == 1) format |= DT_CENTER;
  if (p.horizontal_alignment == 2) format |= DT_RIGHT;
  return format;
}

// The window's frame styles from its border style: 0 no frame; 1 and 3 sizing; 2 and 4 fixed;
// 3 and 4 tool windows; 5 and 6 with a sunken client edge.
void window_styles(const WindowProperties& p, bool has_title, DWORD& style, DWORD& ex_style) {
  // Clipping the children keeps the background fill from painting over them. Both outputs are
  // assigned afresh, so what the caller had in them doesn't matter.
  style = WS_CLIPCHILDREN;
  ex_style = 0;
  const std::int32_t border = p.border_style;
  if (border == 0) {
    style |= WS_POPUP;
  } else {
    // A system menu needs a caption to sit in, so a control box brings one even without a title.
    // Border 1 with a title, control box and minimize button gives WS_CAPTION, WS_THICKFRAME,
    // WS_SYSMENU and WS_MINIMIZEBOX; border 2 without title or control box becomes a popup with a
    // dialog frame.
    if (has_title || p.control_box) style |= WS_CAPTION;
    else style |= WS_POPUP | WS_DLGFRAME;
    if (border == 1 || border == 3 || border == 5) style |= WS_THICKFRAME;
    if (border == 3 || border == 4) ex_style |= WS_EX_TOOLWINDOW;
    if (border == 5 || border == 6) ex_style |= WS_EX_CLIENTEDGE;
  }
  if (p.control_box) style |= WS_SYSMENU;
  if (p.minimize_button) style |= WS_MINIMIZEBOX;
  if (p.maximize_button) style |= WS_MAXIMIZEBOX;
  if (p.always_on_top) ex_style |= WS_EX_TOPMOST;
}

// Null before the pointer is stored and again after WM_NCDESTROY has cleared it. Use it only on
// this layer's controls, as the cast can't check what the value points to.
Control* control_from(HWND hwnd) noexcept {
  return reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace

// The record is held by reference, so it and its tables must outlive the window.
FormWindow::FormWindow(const WindowRecord& record) noexcept : record_(record) {}

// The controls were built in place in a raw block, so each one is destroyed by hand before the
// block is freed. control_count_ counts only those that were constructed.
FormWindow::~FormWindow() {
  for (std::size_t i = control_count_; i-- > 0;) controls_[i].~Control();
  std::free(controls_);
}

void FormWindow::load(const WindowRecord& record) noexcept {
  // The identifier is the key of the list, so loading the same record twice raises no second
  // created event.
  if (find(record.id) != nullptr) return;
  // The layer's objects come from the process heap like its texts; a failure is reported.
  auto* window = new (allocate(sizeof(FormWindow))) FormWindow(record);
  // Listed before it is built: handlers run by the created event can find the window, and
  // on_nc_destroy can unlink it if creation fails halfway.
  loaded = new (allocate(sizeof(Entry))) Entry{window, loaded};
  // From here on the object may be gone, on success too when the created event closed the window.
  // The failure path therefore looks it up again by identifier instead of using the pointer.
  if (!window->build()) {
    // A window that got as far as existing goes first; one that the system destroyed while
    // creating it has taken its object with it.
    if (FormWindow* built = find(record.id); built != nullptr && built->hwnd_ != nullptr)
      DestroyWindow(built->hwnd_);
    fatal_report(0, "载入启动窗口失败");
  }
}

// Reads each listed window's record, which is sound because objects leave the list before they are
// deleted.
FormWindow* FormWindow::find(std::int32_t id) noexcept {
  for (Entry* e = loaded; e != nullptr; e = e->next)
    if (e->window->record_.id == id) return e->window;
  return nullptr;
}

bool FormWindow::any() noexcept { return loaded != nullptr; }

bool FormWindow::build() noexcept {
  const std::size_t count = record_.controls.size();
  // Guards the multiplication below: a count whose byte size would wrap round must not lead to a
  // block that is too small.
  if (count > static_cast<std::size_t>(-1) / sizeof(Control)) out_of_memory(count);
  // The block is never moved or resized, because window procedures keep the addresses of its
  // elements in GWLP_USERDATA.
  controls_ = static_cast<Control*>(allocate(count * sizeof(Control)));
  for (; control_count_ < count; ++control_count_) new (&controls_[control_count_]) Control{};
  // The window comes first, since the controls need hwnd_ as their parent.
  if (!create_window()) return false;

  // Created hidden in reverse record order; record 1 comes last and goes on top.
  for (std::size_t i = 0; i < control_count_; ++i) {
    Control& control = controls_[i];
    // With three records, i = 0 takes record 3, i = 1 record 2 and i = 2 record 1. Record and
    // owner are set before the control is created, as its procedure may need them during creation.
    control.record = &record_.controls[control_count_ - 1 - i];
    control.owner = this;
    if (!create_control(control)) return false;
  }
  stack_and_show_controls();

  // A copy on the stack, because the created handlers may destroy the window and with it this
  // object. Members are read again only after IsWindow has confirmed that it is there.
  const HWND hwnd = hwnd_;
  raise(record_.events, Event::created);
  if (!IsWindow(hwnd)) return true;  // the created event closed it: nothing to show
  int show = SW_SHOWNORMAL;
  if (record_.properties.start_position == 2) show = SW_SHOWMINIMIZED;
  if (record_.properties.start_position == 3) show = SW_SHOWMAXIMIZED;
  if (record_.visible) {
    ShowWindow(hwnd_, show);
    UpdateWindow(hwnd_);
  }
  return true;
}

bool FormWindow::create_window() noexcept {
  const WindowProperties& p = record_.properties;
  // Wide owns the converted text, and window_class may point into it, so class_name has to live
  // until the window has been created.
  const Wide class_name = p.class_name != nullptr ? widen(p.class_name) : Wide{};
  const wchar_t* window_class = p.class_name != nullptr ? class_name.get() : default_window_class;
  if (!register_class(window_class, &window_proc)) return false;
  // Made before the window, so the first background erase finds it. With the default colour it
  // stays null and on_erase_background falls back to the system's brush.
  if (p.back_colour != default_colour) back_brush_.reset(CreateSolidBrush(colour_ref(p.back_colour)));

  const Wide title = widen(p.title);
  DWORD style = 0, ex_style = 0;
  // The empty or non-empty title decides here whether the frame gets a caption.
  window_styles(p, title.size() != 0, style, ex_style);
  if (record_.disabled) style |= WS_DISABLED;

  Point origin{record_.left, record_.top};
  // Centred on the whole primary screen, taskbar area included; the record's left and top are then
  // ignored.
  if (p.start_position == 1)
    origin = centred_origin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                            record_.width, record_.height);
  // No parent and no owner: the window has its own taskbar button.
  if (CreateWindowExW(ex_style, window_class, title.get(), style, origin.x, origin.y,
                      record_.width, record_.height, nullptr, nullptr, instance(), this) ==
      nullptr)
    return false;

  // The system may settle on other bounds than those asked for, for instance through its size
  // limits. They are compared with the record and, when they differ, requested once more without
  // changing order or activation.
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  if (outer.left != origin.x || outer.top != origin.y || outer.right - outer.left != record_.width ||
      outer.bottom - outer.top != record_.height)
    SetWindowPos(hwnd_, nullptr, origin.x, origin.y, record_.width, record_.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
  // Loaded without LR_SHARED, so the icons belong to this object. WM_SETICON doesn't take them
  // over, and they must stay alive while the window uses them; hence the members.
  big_icon_.reset(static_cast<HICON>(LoadImageW(instance(), L"DEFAULT_ICON", IMAGE_ICON, 32, 32, 0)));
  small_icon_.reset(static_cast<HICON>(LoadImageW(instance(), L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0)));
  if (big_icon_) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_.get()));
  if (small_icon_)
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  return true;
}

bool FormWindow::create_control(Control& control) noexcept {
  const ControlRecord& r = *control.record;
  const Wide text = widen(r.text);
  // Identifiers run from 1 in creation order: of three controls, record 3 gets 1 and record 1 gets
  // 3. Subtracting the base address works only because the control is an element of controls_.
  const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(&control - controls_ + 1));
  control.font = gui_font();

  DWORD style = 0, ex_style = 0;
  const wchar_t* window_class = nullptr;
  std::int32_t height = r.height;
  switch (r.kind) {
    case Kind::edit_box:
      window_class = L"EDIT";
      style = edit_style(r.edit);
      ex_style = edit_ex_style(r.edit);
      // Kept in the Control because the brush is handed out for each WM_CTLCOLOREDIT and also
      // fills the bands.
      control.back_brush.reset(CreateSolidBrush(colour_ref(r.edit.back_colour)));
      // A single-line box may need another height than its record asks for, depending on the
      // font's character height and the edge thickness. A multi-line box keeps the recorded
      // height.
      if (!r.edit.multi_line)
        height = edit_height(height, glyph_height(hwnd_, control.font, L"吴"),
                             GetSystemMetrics(SM_CYEDGE));
      break;
    case Kind::button:
      window_class = L"BUTTON";
      style = button_style(r.button);
      break;
    case Kind::trans_label:
      // Registered when the first label is made, so a window without labels never needs the class.
      if (!register_class(label_class, &label_proc)) return false;
      window_class = label_class;
      style = WS_CHILD | WS_CLIPSIBLINGS;
      ex_style = WS_EX_TRANSPARENT;
      break;
    // A window can't be a control of another window here; such a record makes the whole build
    // fail.
    case Kind::window:
      return false;
  }
  if (r.tab_stop) style |= WS_TABSTOP;
  if (r.disabled) style |= WS_DISABLED;

  // Labels find their Control from the creation parameter; the system controls are given it
  // when they are subclassed below.
  control.hwnd = CreateWindowExW(ex_style, window_class, text.get(), style, r.left, r.top,
                                 r.width, height, hwnd_, id, instance(), &control);
  if (control.hwnd == nullptr) return false;
  SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);

  if (r.kind == Kind::edit_box) {
    SendMessageW(control.hwnd, EM_LIMITTEXT, static_cast<WPARAM>(r.edit.max_length), 0);
    // The cast through unsigned char prevents sign extension: a byte of 0xB7 is passed as 183, not
    // as a huge value made from -73.
    if (r.edit.input_mode == 2)
      SendMessageW(control.hwnd, EM_SETPASSWORDCHAR,
                   static_cast<WPARAM>(static_cast<unsigned char>(r.edit.password_char)), 0);
    // The second position is exclusive. Start 2 and length 3 send 2 and 5, which selects the
    // characters at 2, 3 and 4.
    SendMessageW(control.hwnd, EM_SETSEL, static_cast<WPARAM>(r.edit.selection_start),
                 static_cast<LPARAM>(r.edit.selection_start + r.edit.selection_length));
    // Subclassed for the bands of a single-line box and for the accessible object; the frame is
    // then worked out again so that the bands come into force.
    SetWindowLongPtrW(control.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    // The old procedure must be kept, since edit_proc passes nearly everything on to it. The
    // Control pointer is stored beforehand so that edit_proc finds it from its first message.
    control.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&edit_proc)));
    // The frame was first calculated by the system procedure during creation, before the subclass
    // existed. SWP_FRAMECHANGED sends WM_NCCALCSIZE again, this time through edit_proc.
    if (!r.edit.multi_line)
      SetWindowPos(control.hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (r.kind == Kind::button) {
    // Subclassed for its accessible object and its default action alone.
    SetWindowLongPtrW(control.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    control.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&button_proc)));
  }
  return true;
}

void FormWindow::stack_and_show_controls() noexcept {
  // Record 1 on top, each following record right below its predecessor.
  HWND above = HWND_TOP;
  // controls_ is in reverse record order, so counting down visits record 1 first. For three
  // controls the order is indexes 2, 1, 0, each placed below the one before.
  for (std::size_t i = control_count_; i-- > 0;) {
    SetWindowPos(controls_[i].hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = controls_[i].hwnd;
  }
  // A second pass, so nothing appears until the stacking is complete. SW_SHOWNA shows a control
  // without activating it.
  for (std::size_t i = control_count_; i-- > 0;)
    if (controls_[i].record->visible) ShowWindow(controls_[i].hwnd, SW_SHOWNA);
}

// Runs the matching handlers in table order. It is static and touches only the record's table, so
// it can go on to the next binding even after a handler has destroyed the window.
void FormWindow::raise(std::span<const EventBinding> events, Event event) noexcept {
  for (const EventBinding& binding : events)
    if (binding.event == event && binding.plain != nullptr) binding.plain();
}

// Every record needs a non-null name, as strcmp reads it. If two controls share a name, the one
// created first wins, which is the later one in the record.
Control* FormWindow::control(const char* name) noexcept {
  if (name == nullptr) return nullptr;
  for (std::size_t i = 0; i < control_count_; ++i)
    if (std::strcmp(controls_[i].record->name, name) == 0) return &controls_[i];
  return nullptr;
}

// Compares the controls' own handles only; a window nested inside a control gives null.
// focused_control is the one that accepts nested windows too.
Control* FormWindow::control_of(HWND hwnd) noexcept {
  for (std::size_t i = 0; i < control_count_; ++i)
    if (controls_[i].hwnd == hwnd) return &controls_[i];
  return nullptr;
}

// ---- Message pre-translation -------------------------------------------------------------

bool FormWindow::pre_translate(const MSG& msg) noexcept {
  // Messages posted to the thread rather than to a window have no handle and concern no form.
  if (msg.hwnd == nullptr) return false;
  // Climbs from a control to its top-level window, so a message for either finds the same list
  // entry.
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  for (Entry* e = loaded; e != nullptr; e = e->next)
    if (e->window->hwnd_ == root) return e->window->translate(msg);
  return false;
}

bool FormWindow::translate(const MSG& msg) noexcept {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return translate_key(msg);
    case WM_LBUTTONDOWN:
      return translate_left_button(msg);
    default:
      return false;
  }
}

bool FormWindow::translate_key(const MSG& msg) noexcept {
  // GetKeyState sets the high bit of a SHORT while a key is down, so a negative value means
  // pressed.
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const auto key = static_cast<int>(msg.wParam);
  if (key != VK_TAB && key != VK_ESCAPE) return false;  // Enter, F1: nothing of the window's own

  // A control that wants the key for itself (a multi-line box wants Tab) keeps it.
  const auto wants = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam,
                                  reinterpret_cast<LPARAM>(&msg));
  // The control is asked before the key is used up; returning false lets the normal dispatch
  // deliver it.
  if ((wants & DLGC_WANTALLKEYS) != 0 || (key == VK_TAB && (wants & DLGC_WANTTAB) != 0))
    return false;

  // Shift alone reverses the direction. Tab with Ctrl or Alt is not taken here and goes on as an
  // ordinary key.
  if (key == VK_TAB && !ctrl && !alt) {
    move_focus(!shift);
    return true;
  }
  if (key == VK_ESCAPE && !ctrl && !shift && !alt && record_.properties.esc_closes) {
    // The close is handled before SendMessageW returns and may delete this object, so nothing but
    // the return may follow.
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

bool FormWindow::translate_left_button(const MSG& msg) noexcept {
  // A press on the bare window is not a control's event and is dispatched as usual.
  if (!IsChild(hwnd_, msg.hwnd)) return false;
  const Control* pressed = control_of(msg.hwnd);
  if (pressed == nullptr) return false;
  // The position in the message is relative to the client area of the control pressed, and
  // handlers get it that way.
  const auto x = static_cast<std::int32_t>(LOWORD(msg.lParam));
  const auto y = static_cast<std::int32_t>(HIWORD(msg.lParam));
  const std::int32_t keys = key_state_mask(GetKeyState(VK_CONTROL) < 0,
                                           GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0);
  // The answer is turned round: raise_press says whether the press goes on, while this method says
  // whether it is used up. If a handler closed the window the message is used up too, so it isn't
  // dispatched to a dead control.
  return !raise_press(*pressed, x, y, keys);
}

// Raises the left-button-pressed event; true when the press goes on to the control, false when
// a handler stopped it or closed the window.
bool FormWindow::raise_press(const Control& pressed, std::int32_t x, std::int32_t y,
                             std::int32_t keys) noexcept {
  // A handler may close the window, and this object with it: keep what is needed afterwards.
  const HWND window = hwnd_;
  // A view of the record's table, which the window doesn't own, so the loop may go on using it
  // whatever becomes of the Control.
  const std::span<const EventBinding> events = pressed.record->events;
  bool passes = true;
  for (const EventBinding& binding : events) {
    if (binding.event != Event::left_button_down || binding.mouse == nullptr) continue;
    // A handler that gives no answer lets the press through. One false is enough to stop it, but
    // later handlers still run: answers of false and then true give false.
    if (!binding.mouse(x, y, keys).value_or(true)) passes = false;
    // Checked after each handler, so that no further one runs for a window that has gone.
    if (!IsWindow(window)) return false;
  }
  return passes;
}

// A focus inside a control's nested window counts as that control's. no_stop covers a focus on the
// window itself, in another window or nowhere.
std::size_t FormWindow::focused_control() const noexcept {
  const HWND focus = GetFocus();
  if (focus == nullptr) return no_stop;
  for (std::size_t i = 0; i < control_count_; ++i)
    if (controls_[i].hwnd == focus || IsChild(controls_[i].hwnd, focus)) return i;
  return no_stop;
}

namespace {
// The tab-order value of a control that can take the focus by Tab.
struct TabOrderOf {
  // Borrowed from the window; the object is meant for a single next_tab_stop call.
  const Control* controls;
  std::optional<std::int32_t> operator()(std::size_t i) const noexcept {
    const Control& c = controls[i];
    // IsWindowVisible also requires the parents to be visible, so while the form is hidden none of
    // its controls counts as a stop.
    if (!c.record->tab_stop || !IsWindowVisible(c.hwnd) || !IsWindowEnabled(c.hwnd))
      return std::nullopt;
    return c.record->tab_order;
  }
};
}  // namespace

std::size_t FormWindow::first_tab_stop() const noexcept {
  // Starting from no_stop in the forward direction gives the first stop of the order.
  return next_tab_stop(control_count_, no_stop, true, TabOrderOf{controls_});
}

void FormWindow::move_focus(bool forward) noexcept {
  const std::size_t next =
      next_tab_stop(control_count_, focused_control(), forward, TabOrderOf{controls_});
  // Without a stop the focus stays where it is, though translate_key still uses up the Tab.
  if (next == no_stop) return;
  const Control& target = controls_[next];
  SetFocus(target.hwnd);
  // As in dialogs, a box reached by the keyboard has its whole content selected.
  if (target.record->kind == Kind::edit_box) SendMessageW(target.hwnd, EM_SETSEL, 0, -1);
}

// ---- The window procedure ----------------------------------------------------------------

LRESULT CALLBACK FormWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE carries the pointer given to CreateWindowExW. Storing hwnd_ here means the
  // handlers can use it while that call is still running.
  if (message == WM_NCCREATE) {
    auto* window = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Covers messages that arrive before WM_NCCREATE and those after on_nc_destroy has cleared the
  // pointer.
  if (window == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->on_message(message, wparam, lparam);
}

LRESULT FormWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_ERASEBKGND:
      return on_erase_background(reinterpret_cast<HDC>(wparam));
    case WM_COMMAND:
      return on_command(wparam, lparam);
    case WM_CTLCOLOREDIT:
      return on_ctl_colour_edit(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_ACTIVATE:
      return on_activate(wparam, lparam);
    case WM_SETFOCUS:
      return on_set_focus();
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_NCDESTROY: {
      // The handle is copied first because the default procedure still has to see the message
      // after the object has been deleted.
      const HWND hwnd = hwnd_;
      on_nc_destroy();  // deletes this object
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

LRESULT FormWindow::on_erase_background(HDC dc) noexcept {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // GetSysColorBrush gives a system brush: borrowed.
  FillRect(dc, &client, back_brush_ ? back_brush_.get() : GetSysColorBrush(COLOR_BTNFACE));
  // Tells the system that the background is done, so it leaves no erase pending for the next
  // paint.
  return 1;
}

LRESULT FormWindow::on_command(WPARAM wparam, LPARAM lparam) noexcept {
  // A null lparam means a menu or an accelerator, not a control. Other notifications, such as
  // those of edit boxes, end here as well.
  if (lparam == 0 || HIWORD(wparam) != BN_CLICKED) return 0;
  // A clicked handler may close the window, so no member is used after raise.
  if (const Control* clicked = control_of(reinterpret_cast<HWND>(lparam)))
    raise(clicked->record->events, Event::clicked);
  return 0;
}

LRESULT FormWindow::on_ctl_colour_edit(HDC dc, HWND edit) noexcept {
  const Control* box = control_of(edit);
  if (box == nullptr || !box->back_brush)
    return DefWindowProcW(hwnd_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(edit));
  SetTextColor(dc, colour_ref(box->record->edit.text_colour));
  SetBkColor(dc, colour_ref(box->record->edit.back_colour));
  // The edit control paints with this brush after the call, so it must remain owned by the Control
  // and not be a temporary. SetBkColor covers the cells behind the characters, the brush the rest.
  return reinterpret_cast<LRESULT>(box->back_brush.get());
}

LRESULT FormWindow::on_activate(WPARAM wparam, LPARAM lparam) noexcept {
  // Leaving: remember the control that has the focus, to give it back on return.
  if (LOWORD(wparam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    // When the focus is on the window itself, the control remembered earlier is kept.
    if (focus != nullptr && IsChild(hwnd_, focus)) last_focus_ = focus;
  }
  return DefWindowProcW(hwnd_, WM_ACTIVATE, wparam, lparam);
}

LRESULT FormWindow::on_set_focus() noexcept {
  // The remembered control may have been destroyed, hidden or disabled meanwhile. IsChild also
  // rejects a handle that the system has since reused for a window elsewhere.
  if (last_focus_ != nullptr && IsWindow(last_focus_) && IsChild(hwnd_, last_focus_) &&
      IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)) {
    SetFocus(last_focus_);
    return 0;
  }
  // The fallback when nothing usable is remembered, as on the first activation. Without a stop the
  // window itself keeps the focus.
  const std::size_t first = first_tab_stop();
  if (first != no_stop) SetFocus(controls_[first].hwnd);
  return 0;
}

void FormWindow::on_nc_destroy() noexcept {
  // Cleared before the object goes, so that a later message finds null and takes the default path.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  // Walks the links rather than the entries, so removing the head and removing a later entry are
  // the same assignment.
  for (Entry** e = &loaded; *e != nullptr; e = &(*e)->next) {
    if ((*e)->window != this) continue;
    Entry* gone = *e;
    *e = gone->next;
    std::free(gone);
    break;
  }
  // The counterpart of the placement new in load: destructor first, then the raw memory. The child
  // windows are already destroyed by WM_NCDESTROY, so no control procedure still needs its
  // Control.
  this->~FormWindow();
  std::free(this);
  // Called last, when the list no longer holds this window and any() gives the new state. No
  // member may be used from here on.
  window_gone();
}

// ---- Edit boxes: the line of text midway between the top and the bottom ------------------

LRESULT CALLBACK FormWindow::edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Control* edit = control_from(hwnd);
  // Without the saved procedure there is nothing to pass messages to, so the default procedure
  // answers.
  if (edit == nullptr || edit->original == nullptr)
    return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_NCCALCSIZE:
      return on_edit_nc_calc_size(*edit, wparam, lparam);
    case WM_NCPAINT:
      return on_edit_nc_paint(*edit, wparam, lparam);
    case WM_GETOBJECT:
      if (auto answer =
              answer_get_object(hwnd, edit->owner->record_, *edit->record, wparam, lparam))
        return *answer;
      return CallWindowProcW(edit->original, hwnd, message, wparam, lparam);
    case WM_SETFONT: {
      // The order matters: the system control takes the font, edit->font follows, and only then
      // does the frame change make on_edit_nc_calc_size measure the new line height.
      const LRESULT result = CallWindowProcW(edit->original, hwnd, message, wparam, lparam);
      edit->font = reinterpret_cast<HFONT>(wparam);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return result;
    }
    case WM_NCDESTROY: {
      const WNDPROC original = edit->original;
      // The subclass is taken off before the last message is passed on, so later messages go
      // straight to the system procedure. The local copy is needed because the field is cleared.
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      edit->original = nullptr;
      return CallWindowProcW(original, hwnd, message, wparam, lparam);
    }
    default:
      return CallWindowProcW(edit->original, hwnd, message, wparam, lparam);
  }
}

LRESULT FormWindow::on_edit_nc_calc_size(Control& edit, WPARAM wparam, LPARAM lparam) noexcept {
  // The system procedure takes off the border first; the bands are cut from what remains.
  const LRESULT result = CallWindowProcW(edit.original, edit.hwnd, WM_NCCALCSIZE, wparam, lparam);
  if (edit.record->edit.multi_line) return result;  // lines from the top, no bands
  // Either way the first rectangle is the client area being worked out.
  RECT& client = *reinterpret_cast<RECT*>(lparam);
  const std::int32_t line = glyph_height(edit.hwnd, edit.font, L"W");
  // Stored for on_edit_nc_paint, which must paint exactly the rows removed here. Bands of 4 and 4
  // turn a client area 20 high into one of 12, moved down by 4.
  edit.bands = edit_text_bands(client.bottom - client.top, line);
  client.top += edit.bands.top;
  client.bottom -= edit.bands.bottom;
  return result;
}

LRESULT FormWindow::on_edit_nc_paint(Control& edit, WPARAM wparam, LPARAM lparam) noexcept {
  const LRESULT result = CallWindowProcW(edit.original, edit.hwnd, WM_NCPAINT, wparam, lparam);
  // Multi-line boxes always leave here, since their bands stay zero.
  if (edit.bands.top == 0 && edit.bands.bottom == 0) return result;
  RECT outer{}, client{};
  GetWindowRect(edit.hwnd, &outer);
  GetClientRect(edit.hwnd, &client);
  // The two points are the corners of the rectangle, converted from client to screen coordinates.
  MapWindowPoints(edit.hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -outer.left, -outer.top);  // now in window coordinates
  WindowDc dc{edit.hwnd, GetWindowDC(edit.hwnd)};
  if (dc.get() == nullptr) return result;
  // The bands lie outside the client area, so the control's own painting doesn't reach them. With
  // the window at (100, 200) and the client area starting at (102, 206) on screen, client becomes
  // (2, 6); a top band of 4 then fills rows 2 to 5.
  const RECT above{client.left, client.top - edit.bands.top, client.right, client.top};
  const RECT below{client.left, client.bottom, client.right, client.bottom + edit.bands.bottom};
  FillRect(dc.get(), &above, edit.back_brush.get());
  FillRect(dc.get(), &below, edit.back_brush.get());
  return result;
}

// ---- Buttons: the system's, with an accessible object of their own ----------------------

LRESULT CALLBACK FormWindow::button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Control* button = control_from(hwnd);
  if (button == nullptr || button->original == nullptr)
    return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_GETOBJECT:
      if (auto answer =
              answer_get_object(hwnd, button->owner->record_, *button->record, wparam, lparam))
        return *answer;
      // Without an answer of its own the request goes on to the system button below.
      break;
    case default_action_message:
      // The notification a click sends: the clicked event is raised as for a click.
      if (is_default_action_request(hwnd, *button->record, wparam))
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
      // Used up even when the request doesn't match, so the message never reaches the system
      // procedure.
      return 0;
    case WM_NCDESTROY: {
      // Taken off in the same way as in edit_proc: procedure and pointer are reset before the
      // final message is forwarded.
      const WNDPROC original = button->original;
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      button->original = nullptr;
      return CallWindowProcW(original, hwnd, message, wparam, lparam);
    }
    default:
      break;
  }
  return CallWindowProcW(button->original, hwnd, message, wparam, lparam);
}

// ---- Transparent labels: the caption alone, over the window's background ---------------

LRESULT CALLBACK FormWindow::label_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Labels have a class of their own, so label_proc is in place from the first message and
  // original stays null; whatever it doesn't handle goes to the default procedure.
  if (message == WM_NCCREATE) {
    auto* label = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    label->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(label));
  }
  Control* label = control_from(hwnd);
  if (label == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      on_label_paint(*label);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the window's background shows through
    case WM_SETTEXT:
      return on_label_set_text(*label, wparam, lparam);
    case WM_SETFONT:
      label->font = reinterpret_cast<HFONT>(wparam);
      // The low word of lparam says whether to redraw. create_control sends FALSE, as the label is
      // still hidden then.
      if (LOWORD(lparam) != 0) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(label->font);
    case WM_GETOBJECT:
      if (auto answer =
              answer_get_object(hwnd, label->owner->record_, *label->record, wparam, lparam))
        return *answer;
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case default_action_message:
      // One press with no keys held; a handler may close the window, and the label with it.
      if (is_default_action_request(hwnd, *label->record, wparam))
        label->owner->raise_press(*label, default_press_x, default_press_y, 0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

void FormWindow::on_label_paint(Control& label) noexcept {
  // Made before the early return, so an empty caption also goes through it; a WM_PAINT that leaves
  // its area unvalidated would be sent again and again.
  Paint paint{label.hwnd};
  const int length = GetWindowTextLengthW(label.hwnd);
  if (length <= 0 || paint.dc() == nullptr) return;
  // Captions are short: the heap only for a long one.
  wchar_t room[128];
  Wide long_caption;
  wchar_t* caption = room;
  // The terminator needs a place too: 127 characters still fit into room, 128 go to the heap.
  if (static_cast<std::size_t>(length) >= std::size(room)) {
    long_caption = Wide::with_length(static_cast<std::size_t>(length));
    caption = long_caption.data();
  }
  // The length reported before may be larger than the text, so drawing uses the count actually
  // copied.
  const int got = GetWindowTextW(label.hwnd, caption, length + 1);
  if (got <= 0) return;

  const TransLabelProperties& p = label.record->label;
  Selected font{paint.dc(), label.font != nullptr ? label.font : gui_font()};
  // Keeps the text from painting boxes behind its letters, which would hide the window's
  // background.
  SetBkMode(paint.dc(), TRANSPARENT);
  RECT area{};
  GetClientRect(label.hwnd, &area);
  const UINT format = label_format(p);
  auto draw = [&](COLORREF colour, int dx, int dy) {
    // Each call shifts a fresh copy, so the offsets of two calls don't add up.
    RECT at = area;
    OffsetRect(&at, dx, dy);
    SetTextColor(paint.dc(), colour);
    DrawTextW(paint.dc(), caption, got, &at, format);
  };
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const COLORREF text = colour_ref(p.text_colour);
  // The last call lies on top, so the text colour always comes second. Effect 1 puts a white copy
  // one pixel right and down beneath the text; effect 2 leaves the white copy in place and moves
  // the text; effect 3 sets a black copy two pixels away.
  switch (p.effect) {
    case 1: draw(white, 1, 1); draw(text, 0, 0); break;
    case 2: draw(white, 0, 0); draw(text, 1, 1); break;
    case 3: draw(black, 2, 2); draw(text, 0, 0); break;
    default: draw(text, 0, 0); break;
  }
}

LRESULT FormWindow::on_label_set_text(Control& label, WPARAM wparam, LPARAM lparam) noexcept {
  // The new text is stored first, so the repaint asked for below already draws it.
  const LRESULT result = DefWindowProcW(label.hwnd, WM_SETTEXT, wparam, lparam);
  // The old caption is gone only when the window's background is painted again under it.
  RECT under{};
  GetWindowRect(label.hwnd, &under);
  const HWND parent = GetParent(label.hwnd);
  // From screen to the parent's client coordinates, which RedrawWindow expects; the two points are
  // the rectangle's corners.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&under), 2);
  // RDW_ERASE repaints the background and RDW_ALLCHILDREN includes the label itself and other
  // controls in the area, so they are drawn again over it.
  RedrawWindow(parent, &under, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return result;
}

}  // namespace ui::win32
