/*
 * Picks a font face by asking GDI what it can really show. FontForText tests glyphs through
 * FontCoversText, first for the preferred font and then for the fallback faces in turn.
 * ChooseLayoutFace asks only whether a face is installed, so its choice may still lack glyphs for
 * a given text.
 */
#include "FontFaces.h"
#include <algorithm>
#include <string>
#include <vector>
#include "GdiHandles.h"

namespace {

// Japanese UI faces, in order of preference, for systems whose own face
// is missing or has no Japanese glyphs.
constexpr const wchar_t* kJapaneseFaces[] = {L"MS PGothic", L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI",
                                             L"IPAPGothic", L"IPAGothic"};

int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) noexcept
{
    *reinterpret_cast<bool*>(found) = true;
    // Zero stops the enumeration, since one match is enough.
    return 0;
}

bool FaceInstalled(const wchar_t* face)
{
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    const ScreenDC dc;
    EnumFontFamiliesExW(dc.Handle(), &query, &NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

} // namespace

bool FontCoversText(const LOGFONTW& font, std::wstring_view text)
{
    std::wstring shown;
    for (wchar_t c : text)
        if (c >= L' ') shown += c;
    // Text with nothing to draw, such as "\r\n", counts as covered without a font being made.
    // "A\nB" is tested as the two characters "AB".
    if (shown.empty()) return true;
    std::vector<WORD> glyphs(shown.size());
    const UniqueFont created(CreateFontIndirectW(&font));
    if (!created) return false;
    const ScreenDC dc;
    const SelectedObject selected(dc.Handle(), created.Get());
    // Asked of the font the system gives for the description, which is
    // another face where this one is missing or substituted.
    return GetGlyphIndicesW(dc.Handle(), shown.c_str(), static_cast<int>(shown.size()), glyphs.data(),
                            GGI_MARK_NONEXISTING_GLYPHS) == shown.size() &&
           std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
}

LOGFONTW FontForText(const LOGFONTW& preferred, std::wstring_view text)
{
    if (FontCoversText(preferred, text)) return preferred;
    // Only the face name changes below; height, weight and character set stay as preferred.
    LOGFONTW font = preferred;
    for (const wchar_t* face : kJapaneseFaces) {
        lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
        if (FontCoversText(font, text)) return font;
    }
    return preferred;
}

void ChooseLayoutFace(LOGFONTW& font, const wchar_t* wanted, HFONT current)
{
    const wchar_t* chosen = FaceInstalled(wanted) ? wanted : nullptr;
    // Once a face is chosen, the remaining passes do nothing, so the earliest installed fallback
    // wins.
    for (const wchar_t* fallback : kJapaneseFaces)
        if (!chosen && FaceInstalled(fallback)) chosen = fallback;
    // Declared outside the if because `chosen` may point into its face name until the copy below.
    LOGFONTW currentFont{};
    if (!chosen && current && GetObjectW(current, sizeof currentFont, &currentFont)) chosen = currentFont.lfFaceName;
    // With no candidate at all, the wanted name goes in anyway and GDI substitutes a face for it.
    lstrcpynW(font.lfFaceName, chosen ? chosen : wanted, LF_FACESIZE);
}
