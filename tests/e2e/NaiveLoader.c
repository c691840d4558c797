/* Loads version.dll the naive way, by name from the default search path:
   beside a planted copy it takes that one. The planted-DLL test's control. */
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    return LoadLibraryW(L"version.dll") != NULL ? 0 : 1;
}
