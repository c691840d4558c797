#include "Memo.h"
#include <objbase.h>
#include <oleacc.h>
#include <new>
#include <vector>
#include "Modules.h"
#include "Win32Text.h"

namespace {

// The edit class's own procedure, and the memos whose messages pass through
// ours first; kept in the program's memory, not in the windows.
WNDPROC gEditProc = nullptr;
std::vector<TMemo*> gMemos;

// oleacc.dll is not a known DLL: loaded from System32 when a tool first asks
// for the memo's object. COM's and OLE Automation's calls are looked up the
// same way, so that the class library needs no more import libraries.
struct Oleacc {
    bool loaded = false;
    decltype(&CreateStdAccessibleObject) createStd = nullptr;
    decltype(&LresultFromObject) lresultFrom = nullptr;
    decltype(&SysAllocString) allocString = nullptr;
    decltype(&SysFreeString) freeString = nullptr;
    decltype(&CoInitializeEx) enterCom = nullptr;
    decltype(&CoUninitialize) leaveCom = nullptr;
} gOleacc;

// True when every call is there.
bool LoadOleacc()
{
    Oleacc& f = gOleacc;
    if (!f.loaded) {
        f.loaded = true;
        HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        f.createStd = OptionalFunction<decltype(f.createStd)>(oleacc, "CreateStdAccessibleObject");
        f.lresultFrom = OptionalFunction<decltype(f.lresultFrom)>(oleacc, "LresultFromObject");
        HMODULE oleaut32 = LoadSystemLibrary(L"oleaut32.dll");
        f.allocString = OptionalFunction<decltype(f.allocString)>(oleaut32, "SysAllocString");
        f.freeString = OptionalFunction<decltype(f.freeString)>(oleaut32, "SysFreeString");
        HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
        f.enterCom = OptionalFunction<decltype(f.enterCom)>(ole32, "CoInitializeEx");
        f.leaveCom = OptionalFunction<decltype(f.leaveCom)>(ole32, "CoUninitialize");
    }
    return f.createStd && f.lresultFrom && f.allocString && f.freeString && f.enterCom && f.leaveCom;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Windows' own object for the edit, answering with a name of ours for the
// edit itself and passing every other call on. It owns its reference to the
// standard object and its copy of the name, so it outlives the memo safely.
// A COM object laid out by hand: the table first, the standard object at
// offset 4, where the pass-on routines below read it.
struct NamedAccessible {
    const void* const* table;
    IAccessible* standard;
    BSTR name;
    ULONG references;
};

HRESULT STDMETHODCALLTYPE NamedQueryInterface(NamedAccessible* self, REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IDispatch) && iid != __uuidof(IAccessible))
        return E_NOINTERFACE;
    *out = self;
    ++self->references;
    return S_OK;
}

ULONG STDMETHODCALLTYPE NamedAddRef(NamedAccessible* self) { return ++self->references; }

ULONG STDMETHODCALLTYPE NamedRelease(NamedAccessible* self)
{
    const ULONG left = --self->references;
    if (left == 0) {
        self->standard->Release();
        gOleacc.freeString(self->name);
        delete self;
    }
    return left;
}

HRESULT STDMETHODCALLTYPE NamedGetName(NamedAccessible* self, VARIANT child, BSTR* name)
{
    if (!IsSelf(child)) return self->standard->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = gOleacc.allocString(self->name);
    return *name ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// The calls passed on unchanged, one routine per slot of IAccessible's
// table (3 to 6: IDispatch; 7 to 27: IAccessible, 10 being get_accName):
// each puts the standard object in place of the wrapper as the first stack
// argument (`this` in COM's __stdcall convention) and jumps to the same slot
// of the standard object's table, so the caller's arguments and the return
// go through untouched. In assembly because a compiled forwarder copies each
// VARIANT argument twice, which the program's size budget cannot take.
#define NEMUSUZU_PASS_ON(slot)                                                                                   \
    ".globl _NemusuzuPassOn" #slot "\n_NemusuzuPassOn" #slot ":\n\tmovl 4(%esp), %eax\n\tmovl 4(%eax), %eax\n" \
    "\tmovl %eax, 4(%esp)\n\tmovl (%eax), %ecx\n\tjmp *" #slot "*4(%ecx)\n"
asm(".text\n" NEMUSUZU_PASS_ON(3) NEMUSUZU_PASS_ON(4) NEMUSUZU_PASS_ON(5) NEMUSUZU_PASS_ON(6) NEMUSUZU_PASS_ON(7)
        NEMUSUZU_PASS_ON(8) NEMUSUZU_PASS_ON(9) NEMUSUZU_PASS_ON(11) NEMUSUZU_PASS_ON(12) NEMUSUZU_PASS_ON(13)
            NEMUSUZU_PASS_ON(14) NEMUSUZU_PASS_ON(15) NEMUSUZU_PASS_ON(16) NEMUSUZU_PASS_ON(17) NEMUSUZU_PASS_ON(18)
                NEMUSUZU_PASS_ON(19) NEMUSUZU_PASS_ON(20) NEMUSUZU_PASS_ON(21) NEMUSUZU_PASS_ON(22)
                    NEMUSUZU_PASS_ON(23) NEMUSUZU_PASS_ON(24) NEMUSUZU_PASS_ON(25) NEMUSUZU_PASS_ON(26)
                        NEMUSUZU_PASS_ON(27));
#undef NEMUSUZU_PASS_ON

extern "C" {
void NemusuzuPassOn3(), NemusuzuPassOn4(), NemusuzuPassOn5(), NemusuzuPassOn6(), NemusuzuPassOn7(),
    NemusuzuPassOn8(), NemusuzuPassOn9(), NemusuzuPassOn11(), NemusuzuPassOn12(), NemusuzuPassOn13(),
    NemusuzuPassOn14(), NemusuzuPassOn15(), NemusuzuPassOn16(), NemusuzuPassOn17(), NemusuzuPassOn18(),
    NemusuzuPassOn19(), NemusuzuPassOn20(), NemusuzuPassOn21(), NemusuzuPassOn22(), NemusuzuPassOn23(),
    NemusuzuPassOn24(), NemusuzuPassOn25(), NemusuzuPassOn26(), NemusuzuPassOn27();
}

namespace {

template <typename Fn>
const void* Slot(Fn* function)
{
    return reinterpret_cast<const void*>(function);
}

// IUnknown's three slots, IDispatch's four, IAccessible's twenty-one.
const void* const kNamedAccessibleTable[28] = {
    Slot(&NamedQueryInterface), Slot(&NamedAddRef),       Slot(&NamedRelease),      Slot(&NemusuzuPassOn3),
    Slot(&NemusuzuPassOn4),     Slot(&NemusuzuPassOn5),   Slot(&NemusuzuPassOn6),   Slot(&NemusuzuPassOn7),
    Slot(&NemusuzuPassOn8),     Slot(&NemusuzuPassOn9),   Slot(&NamedGetName),      Slot(&NemusuzuPassOn11),
    Slot(&NemusuzuPassOn12),    Slot(&NemusuzuPassOn13),  Slot(&NemusuzuPassOn14),  Slot(&NemusuzuPassOn15),
    Slot(&NemusuzuPassOn16),    Slot(&NemusuzuPassOn17),  Slot(&NemusuzuPassOn18),  Slot(&NemusuzuPassOn19),
    Slot(&NemusuzuPassOn20),    Slot(&NemusuzuPassOn21),  Slot(&NemusuzuPassOn22),  Slot(&NemusuzuPassOn23),
    Slot(&NemusuzuPassOn24),    Slot(&NemusuzuPassOn25),  Slot(&NemusuzuPassOn26),  Slot(&NemusuzuPassOn27),
};

} // namespace

TMemo::TMemo(TComponent* owner, TForm* parent)
    : TControl(owner, parent, L"EDIT",
               WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
               WS_EX_CLIENTEDGE)
{
    // A screen reader names an edit after the static just before it in the
    // window order, which here is some other control's text. First in that
    // order the memo has no neighbour to take a name from; it starts a group
    // of its own there, being the first.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetGroupStart(true);
    gMemos.push_back(this);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TMemo::MemoProc)));
    if (!gEditProc) gEditProc = previous;
}

TMemo::~TMemo()
{
    std::erase(gMemos, this);
    // Objects handed out stay usable: each holds its own references.
    if (comEntered_) gOleacc.leaveCom();
}

LRESULT CALLBACK TMemo::MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT)
        for (TMemo* memo : gMemos)
            if (memo->Handle() == window)
                if (const LRESULT answer = memo->AnswerGetObject(wParam, lParam)) return answer;
    return CallWindowProcW(gEditProc, window, message, wParam, lParam);
}

// The name goes through an object of our own: Wine 8's IAccPropServices
// does not store one (SetHwndPropStr answers E_NOTIMPL). Answering
// WM_GETOBJECT for OBJID_CLIENT with LresultFromObject is the server side
// that learn.microsoft.com describes in "How WM_GETOBJECT Works"; 0 leaves
// the question to the standard object.
LRESULT TMemo::AnswerGetObject(WPARAM wParam, LPARAM lParam)
{
    if (accessibleName_.empty() || !LoadOleacc()) return 0;
    const Oleacc& f = gOleacc;
    // LresultFromObject marshals the object, which needs COM on this thread
    // for as long as the memo can be asked.
    if (!comEntered_) comEntered_ = SUCCEEDED(f.enterCom(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    if (!comEntered_) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(f.createStd(Handle(), static_cast<LONG>(lParam), __uuidof(IAccessible),
                           reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    BSTR name = f.allocString(ToWide(accessibleName_).c_str());
    auto* named = name ? new (std::nothrow) NamedAccessible{kNamedAccessibleTable, standard, name, 1} : nullptr;
    if (!named) {
        standard->Release();
        f.freeString(name);
        return 0;
    }
    const LRESULT answer = f.lresultFrom(__uuidof(IAccessible), wParam, reinterpret_cast<IUnknown*>(named));
    NamedRelease(named);
    return answer > 0 ? answer : 0;
}

void TMemo::AddLine(const AnsiString& line) { SetCaption(Caption() + line + "\r\n"); }

int TMemo::LineCount() const { return static_cast<int>(SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0)); }

AnsiString TMemo::Line(int index) const
{
    const LRESULT start = SendMessageW(Handle(), EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    // An index past the last line gives -1 and so an empty string.
    if (start < 0) return {};
    // EM_LINELENGTH wants a character position, not a line number.
    const LRESULT length = SendMessageW(Handle(), EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    // EM_GETLINE takes the buffer's capacity from its first character: 6 for a line of 5. It adds
    // no terminating null, so the copied count sets the final length.
    buffer[0] = static_cast<wchar_t>(buffer.size());
    const LRESULT copied = SendMessageW(Handle(), EM_GETLINE, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(copied));
    return FromWide(buffer);
}
