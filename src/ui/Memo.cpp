#include "Memo.h"
#include "Win32Text.h"

TMemo::TMemo(TComponent* owner, TForm* parent)
    : TControl(owner, parent, L"EDIT",
               WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
               WS_EX_CLIENTEDGE)
{
    // A screen reader names an edit after the static just before it in the
    // window order, which here is some other control's text. First in that
    // order the memo has no neighbour to take a name from, and is read by
    // its text; it starts a group of its own there, being the first.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetGroupStart(true);
}

void TMemo::AddLine(const AnsiString& line) { SetCaption(Caption() + line + "\r\n"); }

int TMemo::LineCount() const { return static_cast<int>(SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0)); }

AnsiString TMemo::Line(int index) const
{
    const LRESULT start = SendMessageW(Handle(), EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    if (start < 0) return {};
    const LRESULT length = SendMessageW(Handle(), EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    buffer[0] = static_cast<wchar_t>(buffer.size());
    const LRESULT copied = SendMessageW(Handle(), EM_GETLINE, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(copied));
    return FromWide(buffer);
}
