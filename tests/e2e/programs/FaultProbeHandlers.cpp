/*
 * Arms a dialog's button with a click handler that fails in a chosen way, and supplies an About
 * box whose show handler fails. FaultOnClick only stores a lambda in OnClick; the fault comes
 * later, when the button is clicked and the lambda reads the volatile globals.
 */
#include "FaultProbeHandlers.h"
#include <windows.h>
#include "Button.h"
#include "Form.h"

namespace {

// Read at run time, so that the compiler makes the faults themselves, not
// traps of its own.
volatile int* volatile gNowhere = nullptr;
volatile int gDividend = 7;
volatile int gZero = 0;
// Storing the quotient in a volatile keeps the division from being dropped as unused.
volatile int gQuotient = 0;
wchar_t* volatile gNowhereText = reinterpret_cast<wchar_t*>(16);

void WriteToNowhere() { *gNowhere = 1; }

__attribute__((noinline)) void WriteToNowhereNoexcept() noexcept { *gNowhere = 1; }

} // namespace

void FaultOnClick(TForm& dialog, TButton& button, HandlerFault fault)
{
    button.SetModalResult(mrNone);
    switch (fault) {
    case HandlerFault::AccessViolation:
        button.OnClick = [](TObject*) { WriteToNowhere(); };
        break;
    case HandlerFault::DivideByZero:
        button.OnClick = [](TObject*) { gQuotient = gDividend / gZero; };
        break;
    case HandlerFault::AccessViolationInSentClick: {
        // The lambda below keeps this pointer and a reference to the dialog, so both must still
        // exist when the click comes.
        auto* hidden = new TButton(&dialog, &dialog);
        hidden->SetVisible(false);
        hidden->OnClick = [](TObject*) { WriteToNowhere(); };
        button.OnClick = [&dialog, hidden](TObject*) {
            // SendMessageW returns only after the hidden button's handler has run, so this handler
            // is still on the stack at the fault.
            SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hidden->Handle()), BN_CLICKED),
                         reinterpret_cast<LPARAM>(hidden->Handle()));
        };
        break;
    }
    case HandlerFault::BadPointerToWindows:
        button.OnClick = [](TObject*) { wsprintfW(gNowhereText, L"%d", 1); };
        break;
    case HandlerFault::AccessViolationInNoexcept:
        button.OnClick = [](TObject*) { WriteToNowhereNoexcept(); };
        break;
    }
}

void TFaultingAboutForm::FormShow(TObject* sender)
{
    T_KRNGUICommonAboutForm::FormShow(sender);
    WriteToNowhere();
}
