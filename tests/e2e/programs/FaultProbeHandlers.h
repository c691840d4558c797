#pragma once
// The fault probe's handlers that fault, built as the class library's own
// handlers are (nemusuzu_raise_faults_in), so that their faults are raised
// as errors.
#include "KRNGUICommonAboutForm.h"

class TButton;
class TForm;

enum class HandlerFault {
    AccessViolation,
    DivideByZero,
    // The handler sends its dialog a click of a hidden button of its own,
    // whose handler writes through a null pointer: the fault comes within
    // a system call made from the first handler.
    AccessViolationInSentClick,
    // The handler hands Windows a pointer to nowhere: the fault comes in
    // Windows' own code, which no error can unwind.
    BadPointerToWindows,
    // The fault comes in a routine that may not throw: the raised error
    // ends in std::terminate.
    AccessViolationInNoexcept,
};

// Makes a click of `button` on `dialog` fault as `fault` says; the button
// no longer ends the dialog.
void FaultOnClick(TForm& dialog, TButton& button, HandlerFault fault);

// Writes through a null pointer after the version-information dialog's own
// show handler has filled it.
class TFaultingAboutForm : public T_KRNGUICommonAboutForm {
public:
    using T_KRNGUICommonAboutForm::T_KRNGUICommonAboutForm;
    void FormShow(TObject* sender) override;
};
