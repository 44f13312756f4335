// The system's own view of the program's resources: Windows finds the same bytes as the reader,
// builds the icon at every size the window asks for, reads the version information and accepts
// the manifest, which brings in version 6 of the common controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <string>

#include "program.h"
#include "ui/win32/handles.h"

namespace {

std::wstring wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
  return out;
}

// The program file loaded for its resources only; no code of it runs.
ui::win32::Module load_resource_module() {
  return ui::win32::Module(
      LoadLibraryExW(wide(pe_tests::program_path()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// A resource key as FindResourceEx takes it: an integer resource or a name. The returned
// pointer is borrowed from `key`.
LPCWSTR win32_key(const pe::ResourceKey& key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) return MAKEINTRESOURCEW(*id);
  return reinterpret_cast<LPCWSTR>(std::get<std::u16string>(key).c_str());
}

TEST(SystemView, FindsEveryResourceWithTheReadersBytes) {
  const ui::win32::Module module = load_resource_module();
  ASSERT_NE(module.get(), nullptr) << "error " << GetLastError();
  const auto& resources = pe_tests::program().resources();
  ASSERT_FALSE(resources.empty());
  for (const pe::Resource& r : resources) {
    SCOPED_TRACE(pe::to_string(r.type) + "/" + pe::to_string(r.name));
    HRSRC found = FindResourceExW(module.get(), win32_key(r.type), win32_key(r.name), r.language);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(SizeofResource(module.get(), found), r.data.size());
    const void* data = LockResource(LoadResource(module.get(), found));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, r.data.data(), r.data.size()), 0);
  }
}

// The window loads the icon at 32 (large) and 16 (small) pixels; Explorer also uses 48.
TEST(SystemView, BuildsTheProgramIconAtEachSize) {
  const ui::win32::Module module = load_resource_module();
  ASSERT_NE(module.get(), nullptr);
  for (const int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const ui::win32::Icon icon(
        static_cast<HICON>(LoadImageW(module.get(), L"DEFAULT_ICON", IMAGE_ICON, size, size, 0)));
    ASSERT_NE(icon.get(), nullptr) << "error " << GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    const ui::win32::Bitmap colour(info.hbmColor);
    const ui::win32::Bitmap mask(info.hbmMask);
    EXPECT_TRUE(info.fIcon);
    BITMAP bm{};
    ASSERT_NE(GetObjectW(colour.get() != nullptr ? colour.get() : mask.get(), sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, size);
  }
}

TEST(SystemView, ReadsTheVersionInformation) {
  const std::wstring path = wide(pe_tests::program_path());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "error " << GetLastError();
  std::vector<std::uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD{QUENVAR_VERSION_MAJOR << 16 | QUENVAR_VERSION_MINOR});

  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  WORD translation[2];
  std::memcpy(translation, value, sizeof translation);
  wchar_t query[64];
  swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", translation[0], translation[1]);
  ASSERT_TRUE(VerQueryValueW(block.data(), query, &value, &length)) << "no ProductName";
  EXPECT_STREQ(static_cast<const wchar_t*>(value), L"Quenvar");
}

// An activation context made from the program's manifest, activated for one scope.
class ManifestContext {
 public:
  ManifestContext() {
    const std::wstring path = wide(pe_tests::program_path());
    ACTCTXW activation{};
    activation.cbSize = sizeof activation;
    activation.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    activation.lpSource = path.c_str();
    activation.lpResourceName = MAKEINTRESOURCEW(1);
    context_ = CreateActCtxW(&activation);
    if (context_ != INVALID_HANDLE_VALUE) active_ = ActivateActCtx(context_, &cookie_) != FALSE;
  }
  ~ManifestContext() {
    if (active_) DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }
  ManifestContext(const ManifestContext&) = delete;
  ManifestContext& operator=(const ManifestContext&) = delete;
  bool active() const noexcept { return active_; }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

// Version 6 of the common controls is a side-by-side assembly: with the manifest's context
// active, the system loads comctl32.dll from its WinSxS store instead of the system folder.
TEST(SystemView, ManifestBringsInCommonControls6) {
  const ManifestContext context;
  ASSERT_TRUE(context.active()) << "the system rejects the manifest, error " << GetLastError();
  const ui::win32::Module comctl32(LoadLibraryW(L"comctl32.dll"));
  ASSERT_NE(comctl32.get(), nullptr);
  wchar_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(comctl32.get(), path, MAX_PATH), 0u);
  std::wstring loaded(path);
  for (wchar_t& c : loaded) c = static_cast<wchar_t>(towlower(c));
  EXPECT_NE(loaded.find(L"\\winsxs\\"), std::wstring::npos)
      << "comctl32.dll loaded from " << pe::to_string(std::u16string(loaded.begin(), loaded.end()));
  EXPECT_NE(loaded.find(L"common-controls"), std::wstring::npos);
}

}  // namespace
