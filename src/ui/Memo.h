#pragma once
#include "Control.h"

// A native read-only multi-line edit with both scroll bars and no word wrap;
// not a tab stop, so it takes the focus only when clicked. It takes no name
// from a neighbouring label: it answers with the accessible name it is given.
class TMemo : public TControl {
public:
    TMemo(TComponent* owner, TForm* parent);
    ~TMemo() override;

    // Adds `line` followed by CR LF at the end; line breaks inside it stay.
    void AddLine(const AnsiString& line);
    const AnsiString& Text() const { return Caption(); }
    // The lines as the control shows them.
    int LineCount() const;
    AnsiString Line(int index) const;

    // The name assistive tools read for the memo, which has no visible label.
    void SetAccessibleName(const AnsiString& name) { accessibleName_ = name; }
    const AnsiString& AccessibleName() const { return accessibleName_; }

private:
    static LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT AnswerGetObject(WPARAM wParam, LPARAM lParam);

    AnsiString accessibleName_;
    bool comEntered_ = false;
};
