// The least program that logs off at once: what "Nemusuzu.exe /f" is measured against.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance, (void)previous, (void)commandLine, (void)show;
    return ExitWindowsEx(EWX_LOGOFF, 0) ? 0 : 1;
}
