#pragma once
#include <windows.h>
#include "Button.h"
#include "Form.h"

// Queues a click on `button` for the next modal loop to handle.
inline void PostClick(TButton* button)
{
    PostMessageW(button->Parent()->Handle(), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(button->Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button->Handle()));
}

// Handles what is queued for the thread, as a message loop would.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// ui_tests.exe started with this switch and a window handle in hexadecimal
// sends that window WM_CLOSE from its own process, as another program would.
inline constexpr char kSendCloseSwitch[] = "--send-close";

// Sends WM_CLOSE and waits (up to 15 s) for the window to be hidden. On time
// out it posts WM_NULL, which frees a modal loop that missed the close, and
// answers 1; otherwise 0.
inline int SendCloseAndWaitForHide(HWND window)
{
    SendMessageW(window, WM_CLOSE, 0, 0);
    for (int waited = 0; waited < 15000; waited += 10) {
        if (!IsWindowVisible(window)) return 0;
        Sleep(10);
    }
    PostMessageW(window, WM_NULL, 0, 0);
    return 1;
}
