#include "ui/win32/announce.h"

#include "ui/win32/system_library.h"

namespace ui::win32 {
namespace {

constexpr int notification_action_completed = 2;  // NotificationKind_ActionCompleted
constexpr int notification_most_recent = 3;       // NotificationProcessing_MostRecent

// The system's functions, looked up anew on each announced write (one per calculation, which
// costs nothing a user could notice), so that the layer keeps no state for them. The modules
// stay loaded.
bool find_automation(Automation& functions) noexcept {
  const HMODULE core = load_system_library(L"uiautomationcore.dll");
  const HMODULE strings = core != nullptr ? load_system_library(L"oleaut32.dll") : nullptr;
  if (strings == nullptr) return false;
  functions = {
      function_of<decltype(Automation::host_provider)>(core, "UiaHostProviderFromHwnd"),
      function_of<decltype(Automation::raise_notification)>(core, "UiaRaiseNotificationEvent"),
      function_of<decltype(Automation::alloc_string)>(strings, "SysAllocStringLen"),
      function_of<decltype(Automation::free_string)>(strings, "SysFreeString")};
  return functions.host_provider != nullptr && functions.raise_notification != nullptr &&
         functions.alloc_string != nullptr && functions.free_string != nullptr;
}

}  // namespace

void text_written(HWND box, const ControlRecord& record, const wchar_t* text,
                  std::size_t length) noexcept {
  if (record.kind != Kind::edit_box) return;
  // The system's documentation has its edit control raise this event itself when its value
  // changes; Wine's raises none for a new window text. Raised here after every write, so that
  // every client hears of it: where the control raises it too, a client is told twice and reads
  // the same value twice (the event names the object, not the value).
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, box, OBJID_CLIENT, CHILDID_SELF);
  if (!record.announced) return;
  Automation functions;
  if (find_automation(functions)) raise_notification(functions, box, text, length);
}

bool raise_notification(const Automation& automation, HWND box, const wchar_t* text,
                        std::size_t length) noexcept {
  IUnknown* provider = nullptr;
  if (FAILED(automation.host_provider(box, &provider)) || provider == nullptr) return false;
  const BSTR said = automation.alloc_string(text, static_cast<UINT>(length));
  const BSTR activity = automation.alloc_string(L"Quenvar.Return", 14);
  const bool raised =
      said != nullptr && activity != nullptr &&
      SUCCEEDED(automation.raise_notification(provider, notification_action_completed,
                                              notification_most_recent, said, activity));
  // SysFreeString takes null too.
  automation.free_string(said);
  automation.free_string(activity);
  provider->Release();
  return raised;
}

}  // namespace ui::win32
