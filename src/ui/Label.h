#pragma once
#include "Control.h"

// A native static text. With AutoSize it fits itself to its caption; with
// WordWrap it keeps its width and grows downwards.
class TLabel : public TControl {
public:
    TLabel(TComponent* owner, TForm* parent, bool wordWrap = false, bool showAccelChar = true);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void TextChanged() override;

private:
    void FitToCaption();
    bool wordWrap_;
    bool autoSize_ = true;
};
