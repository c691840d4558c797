#pragma once
// The wizard's row of buttons (Back, Next, Cancel) widened where a label
// does not fit: NSIS's dialog gives each button a fixed width, in which a
// Japanese label such as 「インストール(&I)」 is cut off. A button only ever
// grows, leftwards, and the buttons to its left move with it, keeping the
// gaps between them; the rightmost button keeps its right edge.
#include <windows.h>
#include <vector>

namespace setup_front {

struct Span {
    int left = 0;
    int right = 0;
};

// The row as it was, left to right, and the width each label needs; the
// row as it is to be.
std::vector<Span> FitRow(const std::vector<Span>& row, const std::vector<int>& needed);

// The width that a button's label needs: its text without the mnemonic's
// "&", in the button's own font, with a margin on each side.
int LabelWidth(HWND button);

// Widens the buttons of `parent` that have these IDs, left to right, where a
// label does not fit. Hidden buttons keep their places.
void FitButtons(HWND parent, const std::vector<int>& ids);

}  // namespace setup_front
