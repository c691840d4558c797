#pragma once
// Which face shows a text: the one a layout or the system asks for where it
// is installed and has the glyphs, else a Japanese UI face that has them.
#include <string_view>
#include <windows.h>

// Whether the font has a glyph for every character of the text that shows
// (control characters aside).
bool FontCoversText(const LOGFONTW& font, std::wstring_view text);
// The preferred font where it covers the text; otherwise the same font in the
// first Japanese UI face that does (the preferred one if none does).
LOGFONTW FontForText(const LOGFONTW& preferred, std::wstring_view text);
// Puts into `font` the face a layout asks for where it is installed;
// otherwise the first Japanese UI face that is; otherwise `current`'s face.
void ChooseLayoutFace(LOGFONTW& font, const wchar_t* wanted, HFONT current);
