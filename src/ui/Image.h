#pragma once
#include "Control.h"

// Draws an icon at its own size from the top-left corner, clipped to the
// control; neither stretched nor centred.
class TImage : public TControl {
public:
    TImage(TComponent* owner, TForm* parent);
    ~TImage() override;

    HICON Icon() const { return icon_; }
    // Takes the icon over when `owned`; shared system icons are not owned.
    void SetIcon(HICON icon, bool owned);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    void FreeIcon();
    HICON icon_ = nullptr;
    bool owned_ = false;
};
