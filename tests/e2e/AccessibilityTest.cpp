// Both dialogs as the user's assistive tools meet them: what Microsoft Active
// Accessibility reports for every child, in window order; the clicked memo
// left with Tab; the arrow keys inside each group of buttons; the question
// at a doubled system message font; a data label with "&" in it; contrast
// measured from the screen in the default and a high-contrast scheme; a
// press taken back by moving the pointer off before releasing it; the
// user's settings left as they were.
#include <oleacc.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "GdiHandles.h"
#include "ProductFacts.h"
#include "ProgramTest.h"

namespace e2e {
namespace {

const std::wstring kRegister = L"ユーザー登録ページへ(&R)";
const std::wstring kContact = L"お問い合せフォームへ(&T)";
const std::wstring kAppendix =
    L"このプログラムは米Developer Express社のExpressQuantumGrid Suiteコンポーネントを使用しています。\r\n"
    L"ExpressQuantumGridは米Developer Express社の登録商標です。\r\n";

// COM for the accessibility calls, on the driver's thread, for one test.
class ComScope {
public:
    ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (ok_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ok_;
};

// What a screen reader reads of one control, asked of oleacc from outside.
struct Accessible {
    bool found = false;
    bool named = false;  // get_accName answered S_OK
    std::wstring name;
    long role = 0;
    long state = 0;
    std::wstring value;
    std::wstring shortcut;
    RECT location{};
};

std::wstring TakeBstr(BSTR text)
{
    std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

VARIANT Self()
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

Accessible AccessibleOf(HWND control)
{
    Accessible result;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return result;
    result.found = true;
    BSTR text = nullptr;
    result.named = object->get_accName(Self(), &text) == S_OK;
    result.name = TakeBstr(text);
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(Self(), &role)) && role.vt == VT_I4) result.role = role.lVal;
    VARIANT state{};
    if (SUCCEEDED(object->get_accState(Self(), &state)) && state.vt == VT_I4) result.state = state.lVal;
    text = nullptr;
    if (object->get_accValue(Self(), &text) == S_OK) result.value = TakeBstr(text);
    else SysFreeString(text);
    text = nullptr;
    if (object->get_accKeyboardShortcut(Self(), &text) == S_OK) result.shortcut = TakeBstr(text);
    else SysFreeString(text);
    long x = 0, y = 0, width = 0, height = 0;
    if (object->accLocation(&x, &y, &width, &height, Self()) == S_OK) result.location = {x, y, x + width, y + height};
    object->Release();
    return result;
}

std::string Described(const Accessible& a)
{
    char state[16], where[64];
    std::snprintf(state, sizeof state, "0x%lx", static_cast<unsigned long>(a.state));
    std::snprintf(where, sizeof where, "(%ld,%ld %ldx%ld)", a.location.left, a.location.top,
                  a.location.right - a.location.left, a.location.bottom - a.location.top);
    return "name " + (a.named ? "\"" + Printable(a.name) + "\"" : std::string("none")) + ", role " +
           std::to_string(a.role) + ", state " + state + ", location " + where + ", shortcut \"" +
           Printable(a.shortcut) + "\", value \"" + Printable(a.value) + "\"";
}

// The caption as a screen reader speaks it: the access key's "&" dropped.
std::wstring Spoken(const std::wstring& caption)
{
    std::wstring spoken = caption;
    if (const size_t amp = spoken.find(L'&'); amp != std::wstring::npos) spoken.erase(amp, 1);
    return spoken;
}

// The client area in screen coordinates: what oleacc gives as the location
// of a window's client object.
RECT ClientOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// One child of a dialog, in window order, as its window and as oleacc reads it.
enum class Kind { Button, Label, Icon, Memo };

struct ChildRow {
    Kind kind;
    std::wstring text;  // the button's caption, the label's text; for the memo its accessible name
};

// The role Windows' oleacc gives the window (its proxies for the classes
// and styles checked here; for an owner-drawn picture, the graphic role is
// what Windows is expected to give, not seen here); Wine 8's has a proxy
// only for edits and answers "client" for the rest.
long WindowsRole(Kind kind)
{
    switch (kind) {
    case Kind::Button: return ROLE_SYSTEM_PUSHBUTTON;
    case Kind::Label: return ROLE_SYSTEM_STATICTEXT;
    case Kind::Icon: return ROLE_SYSTEM_GRAPHIC;
    case Kind::Memo: return ROLE_SYSTEM_TEXT;
    }
    return 0;
}

// The window behind the row is of the class and style that Windows' proxy
// reads as WindowsRole().
void ExpectWindowOfKind(HWND child, Kind kind)
{
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const std::wstring windowClass = ClassName(child);
    switch (kind) {
    case Kind::Button:
        EXPECT_EQ(_wcsicmp(windowClass.c_str(), L"Button"), 0);
        EXPECT_TRUE((style & BS_TYPEMASK) == BS_PUSHBUTTON || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            << "button type " << (style & BS_TYPEMASK);
        EXPECT_TRUE(style & WS_TABSTOP) << "a button that Tab skips";
        break;
    case Kind::Label: {
        EXPECT_EQ(_wcsicmp(windowClass.c_str(), L"Static"), 0);
        const LONG type = style & SS_TYPEMASK;
        EXPECT_TRUE(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                    type == SS_LEFTNOWORDWRAP)
            << "static type " << type << " shows no text";
        break;
    }
    case Kind::Icon:
        // A picture the program draws itself, with no text to read.
        EXPECT_EQ(_wcsicmp(windowClass.c_str(), L"Static"), 0);
        EXPECT_EQ(style & SS_TYPEMASK, SS_OWNERDRAW);
        EXPECT_EQ(WindowText(child), L"");
        EXPECT_FALSE(style & WS_TABSTOP);
        break;
    case Kind::Memo:
        EXPECT_EQ(_wcsicmp(windowClass.c_str(), L"Edit"), 0);
        EXPECT_TRUE(style & ES_READONLY);
        EXPECT_FALSE(style & WS_TABSTOP) << "the memo is no tab stop";
        break;
    }
}

class AccessibleTreeTest : public ProgramTest {
protected:
    ComScope com;

    // Every child of the dialog, in window order (the order a screen reader
    // reads them in and takes labels from), read through oleacc: role,
    // name, state, location, keyboard shortcut and value. The dialog's own
    // object lists the same children in the same order.
    void ExpectTree(HWND dialog, const std::vector<ChildRow>& rows, HWND focused)
    {
        const std::vector<HWND> children = ChildWindows(dialog);
        ASSERT_EQ(children.size(), rows.size()) << "children of the dialog";
        for (size_t i = 0; i < rows.size(); ++i) {
            const ChildRow& row = rows[i];
            HWND child = children[i];
            const Accessible a = AccessibleOf(child);
            std::printf("[ oleacc   ] %zu %s \"%s\": %s\n", i, Printable(ClassName(child)).c_str(),
                        Printable(WindowText(child)).c_str(), Described(a).c_str());
            SCOPED_TRACE("child " + std::to_string(i) + " " + Printable(ClassName(child)) + " \"" +
                         Printable(WindowText(child)) + "\": " + Described(a));
            ASSERT_TRUE(a.found) << "no accessible object";
            ExpectWindowOfKind(child, row.kind);
            EXPECT_TRUE(a.role == WindowsRole(row.kind) || a.role == ROLE_SYSTEM_CLIENT) << "role";
            const RECT client = ClientOnScreen(child);
            EXPECT_TRUE(EqualRect(&a.location, &client)) << "location is not the control's";
            EXPECT_FALSE(a.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_OFFSCREEN));
            EXPECT_EQ((a.state & STATE_SYSTEM_FOCUSED) != 0, child == focused) << "focused state";
            switch (row.kind) {
            case Kind::Button: {
                EXPECT_EQ(WindowText(child), row.text);
                EXPECT_EQ(a.name, Spoken(row.text));
                EXPECT_TRUE(a.state & STATE_SYSTEM_FOCUSABLE);
                const size_t amp = row.text.find(L'&');
                EXPECT_EQ(a.shortcut, amp == std::wstring::npos ? L"" : L"Alt+" + row.text.substr(amp + 1, 1));
                EXPECT_EQ(a.value, L"");
                break;
            }
            case Kind::Label:
                EXPECT_EQ(WindowText(child), row.text);
                EXPECT_EQ(a.name, row.text) << "a label is read by its text, \"&\" included";
                EXPECT_EQ(a.shortcut, L"");
                break;
            case Kind::Icon:
                EXPECT_FALSE(a.named && !a.name.empty()) << "a decorative picture with a name";
                EXPECT_EQ(a.shortcut, L"");
                break;
            case Kind::Memo:
                EXPECT_TRUE(a.named);
                EXPECT_EQ(a.name, row.text);
                EXPECT_EQ(a.role, ROLE_SYSTEM_TEXT);
                EXPECT_TRUE(a.state & STATE_SYSTEM_READONLY);
                EXPECT_TRUE(a.state & STATE_SYSTEM_FOCUSABLE) << "a click gives it the focus";
                EXPECT_EQ(a.value, kAppendix);
                // Its own name, none of a label's.
                for (HWND label : children) {
                    if (_wcsicmp(ClassName(label).c_str(), L"Static") == 0 && !WindowText(label).empty()) {
                        EXPECT_NE(a.name, Spoken(WindowText(label))) << "the memo carries a label's name";
                    }
                }
                break;
            }
        }
        ExpectChildrenOfDialogObject(dialog, children);
    }

    static void ExpectChildrenOfDialogObject(HWND dialog, const std::vector<HWND>& children)
    {
        IAccessible* object = nullptr;
        ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(dialog, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                         reinterpret_cast<void**>(&object))) &&
                    object);
        long count = 0;
        EXPECT_EQ(object->get_accChildCount(&count), S_OK);
        EXPECT_EQ(count, static_cast<long>(children.size())) << "children of the dialog's object";
        std::vector<VARIANT> listed(children.size() + 1);
        LONG got = 0;
        EXPECT_TRUE(SUCCEEDED(AccessibleChildren(object, 0, static_cast<LONG>(listed.size()), listed.data(), &got)));
        object->Release();
        std::vector<HWND> windows;
        for (LONG i = 0; i < got; ++i) {
            HWND window = nullptr;
            if (listed[i].vt == VT_DISPATCH && listed[i].pdispVal) {
                IAccessible* child = nullptr;
                if (SUCCEEDED(listed[i].pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child))) &&
                    child) {
                    WindowFromAccessibleObject(child, &window);
                    child->Release();
                }
            }
            VariantClear(&listed[i]);
            windows.push_back(window);
        }
        EXPECT_EQ(windows, children) << "the dialog's object lists its children in window order";
    }
};

TEST_F(AccessibleTreeTest, EveryChildOfBothDialogsInWindowOrder)
{
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kYes));
    {
        SCOPED_TRACE("question");
        // The buttons first, in reading order, then the picture and the text.
        ExpectTree(question,
                   {{Kind::Button, kYes}, {Kind::Button, kNo}, {Kind::Button, kAbout}, {Kind::Icon, L""},
                    {Kind::Label, kMessage}},
                   ButtonWithText(question, kYes));
    }
    Press(question, kShiftTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(box, kClose));
    {
        SCOPED_TRACE("About box");
        const std::vector<std::wstring> lines = StaticTexts(box);
        ASSERT_EQ(lines.size(), 4u);
        // The memo first, so that no label before it lends it a name; then
        // the picture, the four lines top to bottom, the buttons.
        ExpectTree(box,
                   {{Kind::Memo, L"付記"}, {Kind::Icon, L""}, {Kind::Label, L"KIRNAVO ねむ鈴"},
                    {Kind::Label, L"" NEMUSUZU_FILE_VERSION}, {Kind::Label, L"株式会社キルナヴォ"},
                    {Kind::Label, lines[3]}, {Kind::Button, kClose}, {Kind::Button, kRegister},
                    {Kind::Button, kContact}},
                   ButtonWithText(box, kClose));
        EXPECT_NE(lines[3].find(L"株式会社キルナヴォ"), std::wstring::npos);
    }
    Press(box, kEnter);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}

// The mouse as a user moves it: absolute positions on the primary screen,
// through the same input queue as a real mouse.
void MouseAt(POINT at, DWORD button)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65535, width - 1);
    input.mi.dy = MulDiv(at.y, 65535, height - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | button;
    SendInput(1, &input, sizeof input);
}

POINT CentreOf(HWND window)
{
    RECT box{};
    GetWindowRect(window, &box);
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The memo takes the focus when clicked; Tab and Shift+Tab take it out
// again, to the buttons on either side of it in the tab order.
struct MemoExitCase {
    const char* name;
    Key key;
    const std::wstring* focus;
};

void PrintTo(const MemoExitCase& c, std::ostream* out) { *out << c.name; }

class MemoFocusTest : public ProgramTestWithParam<MemoExitCase> {};

TEST_P(MemoFocusTest, TabLeavesTheClickedMemo)
{
    HWND question = nullptr;
    HWND box = StartAndOpenAbout(question);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(box, kClose));
    HWND memo = nullptr;
    for (HWND child : ChildWindows(box))
        if (_wcsicmp(ClassName(child).c_str(), L"Edit") == 0) memo = child;
    ASSERT_NE(memo, nullptr);
    if (GetForegroundWindow() != box) SetForegroundWindow(box);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }));
    const size_t before = app.Events().size();
    MouseAt(CentreOf(memo), 0);
    MouseAt(CentreOf(memo), MOUSEEVENTF_LEFTDOWN);
    MouseAt(CentreOf(memo), MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(box) == memo; })) << "the click left the focus elsewhere";
    EXPECT_TRUE(WaitUntil([&] {
        for (size_t i = before; i < app.Events().size(); ++i)
            if (app.Events()[i].event == EVENT_OBJECT_FOCUS && app.Events()[i].window == memo) return true;
        return false;
    })) << "no focus event for the memo";
    ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(box, GetParam().key, *GetParam().focus));
    Press(box, {'C', false, true});
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(Exits, MemoFocusTest,
                         ::testing::Values(MemoExitCase{"Tab", kTab, &kClose},
                                           MemoExitCase{"ShiftTab", kShiftTab, &kContact}),
                         [](const auto& info) { return std::string(info.param.name); });

// Arrow keys pressed from each button of a group: the focus stays on the
// group's buttons, whatever else the dialog holds.
struct ArrowCase {
    const char* name;
    bool aboutBox;
    const std::wstring* start;
    Key key;
};

void PrintTo(const ArrowCase& c, std::ostream* out) { *out << c.name; }

class ArrowKeyGroupTest : public ProgramTestWithParam<ArrowCase> {};

TEST_P(ArrowKeyGroupTest, StaysOnTheGroupsButtons)
{
    const ArrowCase& c = GetParam();
    HWND question = nullptr;
    HWND dialog = nullptr;
    if (c.aboutBox) {
        dialog = StartAndOpenAbout(question);
    } else {
        dialog = question = StartAndWaitForDialog();
    }
    ASSERT_NE(dialog, nullptr);
    HWND start = ButtonWithText(dialog, *c.start);
    ASSERT_NE(start, nullptr);
    PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(start), TRUE);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, *c.start));
    const std::vector<HWND> buttons = Buttons(dialog);
    // Three presses, each of which must leave the focus on a button: the
    // first press moves away from the start, the next ones go on from there.
    for (int press = 1; press <= 3; ++press) {
        HWND before = FocusedWindow(dialog);
        Press(dialog, c.key);
        EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(dialog) != before; }))
            << "press " << press << " did not move the focus";
        HWND focus = FocusedWindow(dialog);
        ASSERT_NE(std::find(buttons.begin(), buttons.end(), focus), buttons.end())
            << "press " << press << " of " << KeyName(c.key) << " left the buttons for "
            << (focus ? Printable(ClassName(focus)) + " \"" + Printable(WindowText(focus)) + "\"" : "nothing");
    }
    if (c.aboutBox) {
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    }
    Press(question, kEscape);
    ExpectAnswered(false);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ArrowKeyGroupTest,
    ::testing::Values(ArrowCase{"AboutCloseDown", true, &kClose, kDown}, ArrowCase{"AboutCloseUp", true, &kClose, kUp},
                      ArrowCase{"AboutCloseRight", true, &kClose, kRight},
                      ArrowCase{"AboutCloseLeft", true, &kClose, kLeft},
                      ArrowCase{"AboutRegisterDown", true, &kRegister, kDown},
                      ArrowCase{"AboutRegisterUp", true, &kRegister, kUp},
                      ArrowCase{"AboutContactDown", true, &kContact, kDown},
                      ArrowCase{"AboutContactUp", true, &kContact, kUp},
                      ArrowCase{"QuestionYesLeft", false, &kYes, kLeft},
                      ArrowCase{"QuestionNoDown", false, &kNo, kDown},
                      ArrowCase{"QuestionAboutRight", false, &kAbout, kRight},
                      ArrowCase{"QuestionAboutUp", false, &kAbout, kUp}),
    [](const auto& info) { return std::string(info.param.name); });

// Run where the system's message font is twice its usual height
// (run-large-font.sh): the question's buttons grow with it, the About box
// keeps its own design font and layout.
class LargeMessageFontTest : public ProgramTest {
protected:
    // The size `text` takes in the system's message font, as the dialog shows it.
    static SIZE TextInMessageFont(const std::wstring& text, UINT format)
    {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        const UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
        const ScreenDC dc;
        const SelectedObject selected(dc.Handle(), font.Get());
        RECT r{0, 0, 0, 0};
        DrawTextW(dc.Handle(), text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_SINGLELINE);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
};

TEST_F(LargeMessageFontTest, QuestionButtonsHoldTheirTextAndTheAboutBoxKeepsItsLayout)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    ASSERT_LE(metrics.lfMessageFont.lfHeight, -20) << "the message font is not enlarged in this prefix";

    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    // A push button draws a 2-pixel frame and the focus rectangle one pixel
    // inside it; the text must fit within both, on every side.
    constexpr int kEdge = 2 + 1;
    for (HWND button : Buttons(question)) {
        const std::wstring caption = WindowText(button);
        const SIZE text = TextInMessageFont(caption, 0);
        RECT client{};
        GetClientRect(button, &client);
        std::printf("[ measured ] %s: button %ldx%ld, text %ldx%ld\n", Printable(caption).c_str(), client.right,
                    client.bottom, text.cx, text.cy);
        EXPECT_GE(client.bottom, text.cy + 2 * kEdge) << Printable(caption) << " clips its text's height";
        EXPECT_GE(client.right, text.cx + 2 * kEdge) << Printable(caption) << " clips its text's width";
    }

    Press(question, kShiftTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    // The design layout at the prefix's 96 pixels per inch: 147 x 25 buttons.
    for (HWND button : Buttons(box)) {
        RECT client{};
        GetClientRect(button, &client);
        EXPECT_EQ(client.right, 147) << Printable(WindowText(button));
        EXPECT_EQ(client.bottom, 25) << Printable(WindowText(button));
    }
    Press(box, kEnter);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}

// The program linked again with a company name "A&B 株式会社" in its
// version block: the label shows the "&", underlines nothing.
class DataLabelTest : public ProgramTest {};

TEST_F(DataLabelTest, ShowsAVersionValueWithAnAmpersandAsItIs)
{
    HWND question = StartAndWaitForDialog(L"", BesideDriver(L"NemusuzuAmpersand.exe"));
    ASSERT_NE(question, nullptr);
    Press(question, kShiftTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    bool seen = false;
    for (HWND child : ChildWindows(box)) {
        if (_wcsicmp(ClassName(child).c_str(), L"Static") != 0 || WindowText(child).empty()) continue;
        // Every label here shows data, the company line among them.
        EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX)
            << "\"" << Printable(WindowText(child)) << "\" takes \"&\" as an access key";
        seen |= WindowText(child) == L"A&B 株式会社";
    }
    EXPECT_TRUE(seen) << "no company line \"A&B 株式会社\"";
    // The captions of the buttons keep their access keys.
    Press(box, {'C', false, true});
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}


// The screen inside `box` as it shows now, pixel by pixel (0x00RRGGBB).
struct Shot {
    RECT box;
    std::vector<DWORD> pixels;

    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y - box.top) * Width() + (x - box.left)]; }
    int Width() const { return box.right - box.left; }
};

Shot TakeShot(const RECT& box)
{
    Shot shot{box, {}};
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const ScreenDC screen;
    const UniqueMemoryDC memory(CreateCompatibleDC(screen.Handle()));
    const UniqueBitmap bits(CreateCompatibleBitmap(screen.Handle(), width, height));
    const SelectedObject selected(memory.Get(), bits.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Handle(), box.left, box.top, SRCCOPY);
    shot.pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(memory.Get(), x, y);
            shot.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    return shot;
}

DWORD Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

// WCAG 2.1's relative luminance and contrast ratio of two 0x00RRGGBB colours.
double Luminance(DWORD rgb)
{
    auto channel = [](DWORD value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double ContrastRatio(DWORD a, DWORD b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Hex(DWORD rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(rgb));
    return text;
}

// The colour that most pixels of the shot have.
DWORD MostCommon(const std::vector<DWORD>& pixels)
{
    std::map<DWORD, size_t> counts;
    for (DWORD pixel : pixels) ++counts[pixel];
    DWORD common = 0;
    size_t most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, common = colour;
    return common;
}

// The colour of the shot that stands out most from `background`, among
// those that cover at least `minimum` pixels (a glyph's core, not the
// smoothing at its edges).
DWORD MostContrasting(const std::vector<DWORD>& pixels, DWORD background, size_t minimum)
{
    std::map<DWORD, size_t> counts;
    for (DWORD pixel : pixels) ++counts[pixel];
    DWORD best = background;
    for (const auto& [colour, count] : counts)
        if (count >= minimum && ContrastRatio(colour, background) > ContrastRatio(best, background)) best = colour;
    return best;
}

bool ShowsText(HWND child)
{
    const bool label = _wcsicmp(ClassName(child).c_str(), L"Static") == 0;
    return IsWindowVisible(child) && !(label && WindowText(child).empty());
}

bool IsButton(HWND child) { return _wcsicmp(ClassName(child).c_str(), L"Button") == 0; }

// Shots of the screen once the control has painted: two in a row that agree.
Shot SettledShot(const RECT& box)
{
    Shot shot = TakeShot(box);
    WaitUntil([&] {
        Shot again = TakeShot(box);
        const bool same = again.pixels == shot.pixels;
        shot = std::move(again);
        return same;
    });
    return shot;
}

// The two dialogs on the screen: text against its background, the buttons'
// edges against the dialog, the focus rectangle against what it covers.
class ScreenColourTest : public ProgramTest {
protected:
    // The pixels inside the button's frame that change when the focus
    // leaves it, and stand out from what they show without the focus by at
    // least `ratio`: the focus rectangle.
    static size_t FocusRectanglePixels(const Shot& focused, const Shot& unfocused, double ratio)
    {
        size_t changed = 0;
        for (int y = focused.box.top + 3; y < focused.box.bottom - 3; ++y)
            for (int x = focused.box.left + 3; x < focused.box.right - 3; ++x)
                changed += ContrastRatio(focused.At(x, y), unfocused.At(x, y)) >= ratio;
        return changed;
    }

    // Moves the focus from `focus` to `next` and finds the focus rectangle
    // that `focus` showed.
    void ExpectVisibleFocusRectangle(HWND dialog, const std::wstring& focus, const std::wstring& next, double ratio)
    {
        HWND button = ButtonWithText(dialog, focus);
        ASSERT_NE(button, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, focus));
        const RECT box = WindowRect(button);
        const Shot focused = SettledShot(box);
        Press(dialog, kTab);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, next));
        Shot unfocused = TakeShot(box);
        const size_t minimum = static_cast<size_t>((box.right - box.left) + (box.bottom - box.top)) / 4;
        EXPECT_TRUE(WaitUntil([&] {
            unfocused = TakeShot(box);
            return FocusRectanglePixels(focused, unfocused, ratio) >= minimum;
        })) << FocusRectanglePixels(focused, unfocused, ratio) << " pixels of a focus rectangle at " << ratio
            << ":1 or more in " << Printable(focus) << ", at least " << minimum << " expected";
        std::printf("[ contrast ] focus rectangle in %s: %zu pixels at %.1f:1 or more against the unfocused button\n",
                    Printable(focus).c_str(), FocusRectanglePixels(focused, unfocused, ratio), ratio);
    }
};

// The default colour scheme (Wine's own, with its theme): every text at
// 4.5:1 or more against its background, measured from the screen; the
// focus rectangle at 3:1 or more against what it covers; the buttons'
// edges measured.
class ContrastTest : public ScreenColourTest {
protected:
    void ExpectContrast(HWND dialog)
    {
        const DWORD face = Rgb(GetSysColor(COLOR_BTNFACE));
        for (HWND child : ChildWindows(dialog)) {
            if (!ShowsText(child)) continue;
            SCOPED_TRACE(Printable(ClassName(child)) + " \"" + Printable(WindowText(child)) + "\"");
            RECT box = WindowRect(child);
            if (IsButton(child)) InflateRect(&box, -3, -3);  // the face inside the button's edges
            DWORD background = 0, text = 0;
            // Read once the control has painted its text.
            WaitUntil([&] {
                const Shot shot = TakeShot(box);
                background = MostCommon(shot.pixels);
                text = MostContrasting(shot.pixels, background, 4);
                return ContrastRatio(text, background) >= 4.5;
            });
            const double ratio = ContrastRatio(text, background);
            std::printf("[ contrast ] %s \"%s\": text %s on %s, %.1f:1\n", Printable(ClassName(child)).c_str(),
                        Printable(WindowText(child)).c_str(), Hex(text).c_str(), Hex(background).c_str(), ratio);
            EXPECT_GE(ratio, 4.5);
            if (!IsButton(child)) continue;
            // Each of the four edges, against the dialog's face just outside it.
            const RECT edge = WindowRect(child);
            const Shot ring = SettledShot(RECT{edge.left - 1, edge.top - 1, edge.right + 1, edge.bottom + 1});
            const DWORD outside = ring.At(edge.left - 1, edge.top - 1);
            EXPECT_EQ(outside, face) << "the dialog's face beside the button";
            // Each edge's two outer lines of pixels, away from the corners.
            const RECT strips[] = {{edge.left + 3, edge.top, edge.right - 3, edge.top + 2},
                                   {edge.left + 3, edge.bottom - 2, edge.right - 3, edge.bottom},
                                   {edge.left, edge.top + 3, edge.left + 2, edge.bottom - 3},
                                   {edge.right - 2, edge.top + 3, edge.right, edge.bottom - 3}};
            double weakest = 100;
            for (const RECT& strip : strips) {
                double strongest = 1;
                for (int y = strip.top; y < strip.bottom; ++y)
                    for (int x = strip.left; x < strip.right; ++x)
                        strongest = std::max(strongest, ContrastRatio(ring.At(x, y), outside));
                weakest = std::min(weakest, strongest);
            }
            // The edges are the platform's own drawing of a push button
            // (Wine's theme here, Windows' visual style there): measured and
            // shown, not held to 3:1.
            std::printf("[ contrast ] %s: edges at %.1f:1 or more against the dialog's face %s\n",
                        Printable(WindowText(child)).c_str(), weakest, Hex(outside).c_str());
            EXPECT_GT(weakest, 1.0) << "a button without a visible edge";
        }
    }
};

TEST_F(ContrastTest, BothDialogsTextEdgesAndFocusRectangleOnTheScreen)
{
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    {
        SCOPED_TRACE("question");
        ExpectContrast(question);
        ExpectVisibleFocusRectangle(question, kYes, kNo, 3.0);
    }
    Press(question, kTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    {
        SCOPED_TRACE("About box");
        ExpectContrast(box);
        ExpectVisibleFocusRectangle(box, kClose, kRegister, 3.0);
    }
    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}

// Run with a high-contrast scheme (run-high-contrast.sh): black faces,
// window text in yellow and button text in white, so that a text drawn in
// the other's colour shows.
class HighContrastTest : public ScreenColourTest {
protected:
    // Every control that shows text stands on the system's face colour and
    // shows its text in the colour Windows gives its kind: labels and the
    // memo in the window text colour, buttons in the button text colour.
    void ExpectSystemColours(HWND dialog)
    {
        const DWORD face = Rgb(GetSysColor(COLOR_BTNFACE));
        for (HWND child : ChildWindows(dialog)) {
            if (!ShowsText(child)) continue;
            const DWORD text = Rgb(GetSysColor(IsButton(child) ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
            const DWORD other = Rgb(GetSysColor(IsButton(child) ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
            size_t onFace = 0, inText = 0, inOther = 0, all = 0;
            // Read once the control has painted its text, inside its frame
            // and scroll bars, which are drawn in other system colours.
            WaitUntil([&] {
                const Shot shot = TakeShot(ClientOnScreen(child));
                onFace = inText = inOther = 0;
                all = shot.pixels.size();
                for (DWORD pixel : shot.pixels) {
                    onFace += pixel == face;
                    inText += pixel == text;
                    inOther += pixel == other;
                }
                return inText > 0 && onFace * 2 >= all;
            });
            SCOPED_TRACE(Printable(ClassName(child)) + " \"" + Printable(WindowText(child)) + "\"");
            std::printf("[ contrast ] %s \"%s\": %zu pixels of text %s on %s, %.1f:1\n",
                        Printable(ClassName(child)).c_str(), Printable(WindowText(child)).c_str(), inText,
                        Hex(text).c_str(), Hex(face).c_str(), ContrastRatio(text, face));
            EXPECT_GE(onFace * 2, all) << "not on the face colour";
            EXPECT_GT(inText, 0u) << "no text in " << Hex(text);
            EXPECT_EQ(inOther, 0u) << "text in " << Hex(other) << ", the other kind's colour";
        }
        POINT corner{0, 0};
        ClientToScreen(dialog, &corner);
        EXPECT_EQ(TakeShot(RECT{corner.x, corner.y, corner.x + 2, corner.y + 2}).pixels.front(), face)
            << "the form's own face";
    }
};

TEST_F(HighContrastTest, BothDialogsShowTheSystemsColoursAndAVisibleFocusRectangle)
{
    ASSERT_EQ(Rgb(GetSysColor(COLOR_BTNFACE)), 0u) << "the prefix is not set to high contrast";
    ASSERT_NE(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNTEXT)) << "window and button text alike";
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    {
        SCOPED_TRACE("question");
        ExpectSystemColours(question);
        ExpectVisibleFocusRectangle(question, kYes, kNo, 4.5);
    }
    Press(question, kTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    {
        SCOPED_TRACE("About box");
        ExpectSystemColours(box);
        ExpectVisibleFocusRectangle(box, kClose, kRegister, 4.5);
    }
    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);
}

class PointerCancellationTest : public ProgramTest {};

// A press on はい taken back by moving off before the release logs nothing
// off; a whole click on いいえ afterwards, queued behind it, ends the program.
// Had the first press acted, the log-off would show in the trace.
TEST_F(PointerCancellationTest, ReleasingOffAButtonPressesNothing)
{
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kYes));
    HWND yes = ButtonWithText(question, kYes), no = ButtonWithText(question, kNo);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    RECT dialog{};
    GetWindowRect(question, &dialog);
    RECT yesBox{};
    GetWindowRect(yes, &yesBox);
    // Off the buttons: above them, inside the dialog, over the message.
    const POINT off{CentreOf(yes).x, (dialog.top + yesBox.top) / 2};
    MouseAt(CentreOf(yes), 0);
    MouseAt(CentreOf(yes), MOUSEEVENTF_LEFTDOWN);
    MouseAt(off, 0);
    MouseAt(off, MOUSEEVENTF_LEFTUP);
    MouseAt(CentreOf(no), 0);
    MouseAt(CentreOf(no), MOUSEEVENTF_LEFTDOWN);
    MouseAt(CentreOf(no), MOUSEEVENTF_LEFTUP);
    ExpectAnswered(false);
}

// What the program leaves of the user's settings: the registry values of
// the Control Panel (colours, accessibility, metrics, fonts) are the same
// after a run through both dialogs as before it, and none of its
// SystemParametersInfo calls sets anything (traced where the group sets
// NEMUSUZU_E2E_EXTRA_RELAY).
std::vector<std::string> RegistryValues(HKEY parent, const std::wstring& path)
{
    std::vector<std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::string data(size, '\0');
        nameLength = 16384;
        RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        data.resize(size);
        std::string hex;
        for (unsigned char c : data) hex += Hex(c).substr(4);
        values.push_back(Printable(path + L"\\" + name) + " " + std::to_string(type) + " " + hex);
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.push_back(name);
    }
    RegCloseKey(key);
    for (const std::wstring& subkey : subkeys)
        for (std::string& value : RegistryValues(parent, path + L"\\" + subkey)) values.push_back(std::move(value));
    return values;
}

// SystemParametersInfo actions that change a setting, accessibility's
// among them (learn.microsoft.com, "SystemParametersInfoW function").
bool SetsASetting(unsigned long action)
{
    static const unsigned long kSets[] = {
        0x0006 /* SETBORDER */, 0x000B /* SETKEYBOARDSPEED */, 0x0014 /* SETDESKWALLPAPER */,
        0x001D /* SETMENUDROPALIGNMENT */, 0x002A /* SETNONCLIENTMETRICS */, 0x002C /* SETMINIMIZEDMETRICS */,
        0x002E /* SETICONMETRICS */, 0x0033 /* SETFILTERKEYS */, 0x0035 /* SETTOGGLEKEYS */,
        0x0037 /* SETMOUSEKEYS */, 0x0039 /* SETSHOWSOUNDS */, 0x003B /* SETSTICKYKEYS */,
        0x003D /* SETACCESSTIMEOUT */, 0x003F /* SETSERIALKEYS */, 0x0041 /* SETSOUNDSENTRY */,
        0x0043 /* SETHIGHCONTRAST */, 0x0045 /* SETKEYBOARDPREF */, 0x0047 /* SETSCREENREADER */,
        0x0049 /* SETANIMATION */, 0x004B /* SETFONTSMOOTHING */, 0x0057 /* SETCURSORS */,
        0x0075 /* SETAUDIODESCRIPTION */, 0x100B /* SETKEYBOARDCUES */, 0x1043 /* SETCLIENTAREAANIMATION */,
        0x1041 /* SETDISABLEOVERLAPPEDCONTENT */, 0x2007 /* SETCARETWIDTH */, 0x200F /* SETFOCUSBORDERWIDTH */,
        0x2011 /* SETFOCUSBORDERHEIGHT */, 0x2017 /* SETMESSAGEDURATION */, 0x200D /* SETFONTSMOOTHINGCONTRAST */,
    };
    return std::find(std::begin(kSets), std::end(kSets), action) != std::end(kSets);
}

class AccessibilitySettingsTest : public ProgramTest {};

TEST_F(AccessibilitySettingsTest, ARunThroughBothDialogsChangesNoSetting)
{
    const std::vector<std::string> before = RegistryValues(HKEY_CURRENT_USER, L"Control Panel");
    ASSERT_FALSE(before.empty()) << "no Control Panel values to compare";
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(question, kTab, kNo));
    ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(question, kRight, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(box, kTab, kRegister));
    ASSERT_NO_FATAL_FAILURE(PressAndFollowFocus(box, kShiftTab, kClose));
    Press(box, kEnter);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, kEscape);
    ExpectAnswered(false);

    EXPECT_EQ(RegistryValues(HKEY_CURRENT_USER, L"Control Panel"), before) << "the Control Panel values changed";
    size_t asked = 0;
    for (const char* function : {"user32.SystemParametersInfoW", "user32.SystemParametersInfoA"})
        for (const TracedCall& call : app.CallsTo(function)) {
            if (call.thread == GetCurrentThreadId()) continue;  // the driver's own
            ++asked;
            // action, parameter, pointer, flags (SPIF_UPDATEINIFILE, SPIF_SENDCHANGE)
            const unsigned long action = std::strtoul(call.arguments.c_str(), nullptr, 16);
            const size_t last = call.arguments.rfind(',');
            const unsigned long flags =
                last == std::string::npos ? 0 : std::strtoul(call.arguments.c_str() + last + 1, nullptr, 16);
            EXPECT_FALSE(SetsASetting(action)) << function << "(" << call.arguments << ")";
            EXPECT_EQ(flags, 0u) << function << "(" << call.arguments << ") writes the setting";
        }
    // The program reads the message font itself, so a trace without any
    // call is a trace that does not hold them.
    EXPECT_GT(asked, 0u) << "no SystemParametersInfo call traced (NEMUSUZU_E2E_EXTRA_RELAY not set?)";
    std::printf("[ settings ] %zu Control Panel values unchanged; %zu SystemParametersInfo calls, none setting\n",
                before.size(), asked);
}

} // namespace
} // namespace e2e
