#pragma once
// What a screen reader is told when the program writes a new text into an edit box: the box's
// value changed (EVENT_OBJECT_VALUECHANGE for its client object, OBJID_CLIENT and CHILDID_SELF),
// and for a box whose record is `announced` (the return) also a UI Automation notification with
// the new text, so that the reader speaks it although the focus stays on the button.
//
//   SetWindowTextW(box, L"15.34");
//   text_written(box, record, L"15.34", 5);   // the event; "15.34" spoken where the system can
//
// The notification needs UiaRaiseNotificationEvent (Windows 10 version 1709 and later) and a
// provider for the box (UiaHostProviderFromHwnd). uiautomationcore.dll is loaded from the system
// folder on the first announced write, never at start-up; where it or either function is
// missing, as on older systems, only the event is raised.
#include <windows.h>

#include <cstddef>

#include "ui/form_types.h"

namespace ui::win32 {

void text_written(HWND box, const ControlRecord& record, const wchar_t* text,
                  std::size_t length) noexcept;

// The functions a notification takes, as they are found at run time. The providers are COM
// objects of which only Release is called, so IUnknown stands for IRawElementProviderSimple.
struct Automation {
  HRESULT(WINAPI* host_provider)(HWND, IUnknown**);
  HRESULT(WINAPI* raise_notification)
  (IUnknown*, int kind, int processing, BSTR text, BSTR activity);
  BSTR(WINAPI* alloc_string)(const OLECHAR*, UINT);
  void(WINAPI* free_string)(BSTR);
};

// The notification of `text` for `box` through `automation`: kind ActionCompleted (2),
// processing MostRecent (3: a newer return supersedes one not yet spoken), activity
// "Quenvar.Return". The provider and both strings are given back whatever the outcome; nothing
// is raised when the provider or a string cannot be had. Returns whether it was raised.
bool raise_notification(const Automation& automation, HWND box, const wchar_t* text,
                        std::size_t length) noexcept;

}  // namespace ui::win32
