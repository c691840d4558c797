#pragma once
#include "Control.h"

// A native read-only multi-line edit with both scroll bars and no word wrap;
// not a tab stop, so it takes the focus only when clicked. It takes no name
// from a neighbouring label: a screen reader reads its text.
class TMemo : public TControl {
public:
    TMemo(TComponent* owner, TForm* parent);

    // Adds `line` followed by CR LF at the end; line breaks inside it stay.
    void AddLine(const AnsiString& line);
    const AnsiString& Text() const { return Caption(); }
    // The lines as the control shows them.
    int LineCount() const;
    AnsiString Line(int index) const;
};
