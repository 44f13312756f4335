#include <windows.h>

#include <gtest/gtest.h>

#include "ui/win32/program.h"

namespace {

// quenvar_planted.dll is built into this program's own folder. Once the search is restricted,
// a plain LoadLibrary by name must no longer find it, while system DLLs still load.
TEST(DllSearch, PlantedDllBesideTheProgramIsNotLoaded) {
  HMODULE found =
      LoadLibraryExW(L"quenvar_planted.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  ASSERT_NE(found, nullptr) << "the fixture DLL is missing beside the test program";
  FreeLibrary(found);

  ui::win32::restrict_dll_search();

  EXPECT_EQ(LoadLibraryW(L"quenvar_planted.dll"), nullptr);
  HMODULE system = LoadLibraryW(L"version.dll");
  EXPECT_NE(system, nullptr);
  if (system != nullptr) FreeLibrary(system);
}

}  // namespace
