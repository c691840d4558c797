/*
 * Records a click's modal result before running OnClick, so the handler can still replace it.
 */
#include "Button.h"
#include "Form.h"

TButton::TButton(TComponent* owner, TForm* parent)
    : TControl(owner, parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON)
{
}

void TButton::Click()
{
    if (modalResult_ != 0) Parent()->SetModalResult(modalResult_);
    if (OnClick) OnClick(this);
}
