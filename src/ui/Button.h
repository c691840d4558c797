#pragma once
#include <functional>
#include "Control.h"

// A native push button. A click sets the form's modal result to the button's.
class TButton : public TControl {
public:
    TButton(TComponent* owner, TForm* parent);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    std::function<void(TObject* sender)> OnClick;

    void Click() override;

private:
    int modalResult_ = 0;
};
