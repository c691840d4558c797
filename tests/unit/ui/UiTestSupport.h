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
