#pragma once
#include "Control.h"
#include "Graphics.h"

// Draws its picture at the picture's own size from the top-left corner,
// clipped to the control; neither stretched nor centred.
class TImage : public TControl {
public:
    TImage(TComponent* owner, TForm* parent);

    // Owned by the image; writing copies into it.
    TPicture* Picture() { return &picture_; }
    void SetPicture(const TPicture* picture);
    void Invalidate();

    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    TPicture picture_;
};
