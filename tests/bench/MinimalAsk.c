// The least program that asks the same question: what the confirmation dialog
// is measured against. The source is UTF-8; the texts become UTF-16.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance, (void)previous, (void)commandLine, (void)show;
    const int answer = MessageBoxW(NULL, L"\r\nログオフしますか？", L"ねむ鈴", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) ExitWindowsEx(EWX_LOGOFF, 0);
    return 0;
}
