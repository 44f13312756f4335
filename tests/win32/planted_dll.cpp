// A DLL that stands beside the test program, as a planted one would beside Quenvar.exe.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
