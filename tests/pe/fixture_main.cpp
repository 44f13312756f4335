// The smallest Windows GUI program that carries Quenvar's resources: the PE tests read it back
// whether or not Quenvar.exe itself is part of the build.
#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  return 0;
}
