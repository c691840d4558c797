#pragma once
#include "Control.h"
#include "GdiHandles.h"

// A native static text that fits itself to its caption; with WordWrap it
// keeps its width and grows downwards. Its text is shown as it is ("&"
// included), unless showAccelChar makes it a caption whose "&" marks an
// access key.
class TLabel : public TControl {
public:
    TLabel(TComponent* owner, TForm* parent, bool wordWrap = false, bool showAccelChar = false);

    ~TLabel() override;

    // A font of the label's own instead of its form's, given for the form's
    // present resolution; the label owns it and follows the form's.
    void SetOwnFont(const LOGFONTW& font);
    // Fits the bounds to the caption again (after SetBounds).
    void AdjustSize();

    void DpiChanged(int dpi) override;

protected:
    void TextChanged() override;

private:
    bool wordWrap_;
    ScaledFont ownFont_;
};
