#pragma once
#include "Control.h"

// A native static text. With AutoSize it fits itself to its caption; with
// WordWrap it keeps its width and grows downwards.
class TLabel : public TControl {
public:
    TLabel(TComponent* owner, TForm* parent, bool wordWrap = false, bool showAccelChar = true);

    ~TLabel() override;

    // A font of the label's own instead of its form's; the label owns it.
    void SetOwnFont(const LOGFONTW& font);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void TextChanged() override;

private:
    void FitToCaption();
    bool wordWrap_;
    HFONT ownFont_ = nullptr;
    bool autoSize_ = true;
};
