#pragma once
// Pictures: a picture holds no graphic, or one graphic object that it owns.
#include <memory>
#include <windows.h>
#include "Classes.h"
#include "GdiHandles.h"

class TGraphic : public TObject {
public:
    virtual bool Empty() const = 0;
    // A new graphic of the same kind with a copy of the image.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    virtual void Draw(HDC dc, int left, int top) const = 0;
};

class TIcon : public TGraphic {
public:
    TIcon() = default;
    // Takes over `handle`.
    explicit TIcon(HICON handle) : handle_(handle) {}

    HICON Handle() const { return handle_.Get(); }
    // Keeps a copy of `handle`; the caller keeps its own.
    void CopyFrom(HICON handle);

    bool Empty() const override { return !handle_; }
    std::unique_ptr<TGraphic> Clone() const override;
    // At the icon's own size, from (left, top).
    void Draw(HDC dc, int left, int top) const override;

private:
    UniqueIcon handle_;
};

class TPicture : public TObject {
public:
    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    // Takes a copy of `source`'s graphic; no picture, or one without a
    // graphic, leaves this one without a graphic.
    void Assign(const TPicture* source);

private:
    std::unique_ptr<TGraphic> graphic_;
};
