// Both dialogs as the user's assistive tools meet them: what Microsoft Active
// Accessibility reports for each control, the arrow keys inside each group
// of buttons, the question at a doubled system message font, a data label
// with "&" in it, both dialogs in high-contrast colours, and a press taken
// back by moving the pointer off before releasing it.
#include <oleacc.h>
#include <algorithm>
#include <string>
#include <vector>
#include "GdiHandles.h"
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
    std::wstring name;  // empty: none
    long role = 0;
    long state = 0;
    std::wstring value;
};

std::wstring TakeBstr(BSTR text)
{
    std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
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
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK) result.name = TakeBstr(text);
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) result.role = role.lVal;
    VARIANT state{};
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) result.state = state.lVal;
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK) result.value = TakeBstr(text);
    object->Release();
    return result;
}

std::string Described(const Accessible& a)
{
    return "name \"" + Printable(a.name) + "\", role " + std::to_string(a.role) + ", state " +
           std::to_string(a.state) + ", value \"" + Printable(a.value) + "\"";
}

// The caption as a screen reader speaks it: the access key's "&" dropped.
std::wstring Spoken(const std::wstring& caption)
{
    std::wstring spoken = caption;
    if (const size_t amp = spoken.find(L'&'); amp != std::wstring::npos) spoken.erase(amp, 1);
    return spoken;
}

bool Focusable(HWND control)
{
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED) && _wcsicmp(ClassName(control).c_str(), L"Static") != 0;
}

class AccessibleNameTest : public ProgramTest {
protected:
    ComScope com;

    // Every control that can take the focus is a push button named after
    // its own caption, or the read-only memo; nothing else can.
    void ExpectNamesAndRoles(HWND dialog, const std::vector<std::wstring>& buttons, bool hasMemo)
    {
        std::vector<std::wstring> seen;
        for (HWND child : ChildWindows(dialog)) {
            if (!Focusable(child)) continue;
            const Accessible a = AccessibleOf(child);
            ASSERT_TRUE(a.found) << "no accessible object for " << Printable(ClassName(child));
            std::printf("[ oleacc   ] %s \"%s\": %s\n", Printable(ClassName(child)).c_str(),
                        Printable(WindowText(child)).c_str(), Described(a).c_str());
            if (_wcsicmp(ClassName(child).c_str(), L"Edit") == 0) {
                ASSERT_TRUE(hasMemo) << "an edit in this dialog";
                SCOPED_TRACE("memo: " + Described(a));
                EXPECT_EQ(a.role, ROLE_SYSTEM_TEXT);
                EXPECT_TRUE(a.state & STATE_SYSTEM_READONLY);
                EXPECT_EQ(a.value, kAppendix);
                // No neighbour's name: a name would have to be its own.
                for (HWND label : ChildWindows(dialog)) {
                    if (_wcsicmp(ClassName(label).c_str(), L"Static") == 0 && !WindowText(label).empty()) {
                        EXPECT_NE(a.name, Spoken(WindowText(label))) << "the memo carries a label's name";
                    }
                }
                EXPECT_EQ(a.name, L"付記");
                seen.push_back(L"(memo)");
                continue;
            }
            SCOPED_TRACE(Printable(WindowText(child)) + ": " + Described(a));
            // Windows' oleacc reads a push button's role from its class and
            // style; Wine 8's has no proxy for buttons and calls every one a
            // client. Either way the window is the push button Windows reads.
            EXPECT_TRUE(a.role == ROLE_SYSTEM_PUSHBUTTON || a.role == ROLE_SYSTEM_CLIENT);
            const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            EXPECT_EQ(_wcsicmp(ClassName(child).c_str(), L"Button"), 0);
            EXPECT_TRUE(type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) << "button type " << type;
            EXPECT_EQ(a.name, Spoken(WindowText(child)));
            seen.push_back(WindowText(child));
        }
        std::vector<std::wstring> expected = buttons;
        if (hasMemo) expected.insert(expected.begin(), L"(memo)");
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "the focusable controls";
    }
};

TEST_F(AccessibleNameTest, EveryFocusableControlOfBothDialogsHasItsOwnNameAndRole)
{
    HWND question = nullptr;
    HWND box = StartAndOpenAbout(question);
    ASSERT_NE(box, nullptr);
    {
        SCOPED_TRACE("About box");
        ExpectNamesAndRoles(box, {kClose, kRegister, kContact}, true);
    }
    Press(box, kEnter);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    {
        SCOPED_TRACE("question");
        ExpectNamesAndRoles(question, {kYes, kNo, kAbout}, false);
    }
    Press(question, kEscape);
    ExpectAnswered(false);
}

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

bool Bright(DWORD pixel) { return ((pixel >> 16) & 0xFF) >= 160 && ((pixel >> 8) & 0xFF) >= 160 && (pixel & 0xFF) >= 160; }

// Run with the system's colours set to white on black (run-high-contrast.sh).
class HighContrastTest : public ProgramTest {
protected:
    // Every control that shows text stands on the system's face colour and
    // shows its text in a bright one; the form itself too.
    void ExpectSystemColours(HWND dialog)
    {
        const DWORD face = Rgb(GetSysColor(COLOR_BTNFACE));
        for (HWND child : ChildWindows(dialog)) {
            // The pictures (statics without text) keep their own colours.
            const bool label = _wcsicmp(ClassName(child).c_str(), L"Static") == 0;
            if (!IsWindowVisible(child) || (label && WindowText(child).empty())) continue;
            // Read once the control has painted its text.
            size_t onFace = 0, bright = 0, all = 0;
            WaitUntil([&] {
                const Shot shot = TakeShot(WindowRect(child));
                onFace = bright = 0;
                all = shot.pixels.size();
                for (DWORD pixel : shot.pixels) {
                    onFace += pixel == face;
                    bright += Bright(pixel);
                }
                return bright > 0 && onFace * 2 >= all;
            });
            SCOPED_TRACE(Printable(ClassName(child)) + " \"" + Printable(WindowText(child)) + "\"");
            EXPECT_GE(onFace * 2, all) << "not on the face colour";
            EXPECT_GT(bright, 0u) << "no text in the text colour";
        }
        RECT client{};
        GetClientRect(dialog, &client);
        POINT corner{0, 0};
        ClientToScreen(dialog, &corner);
        EXPECT_EQ(TakeShot(RECT{corner.x, corner.y, corner.x + 2, corner.y + 2}).pixels.front(), face)
            << "the form's own face";
    }

    // The focus rectangle inside the focused button: the pixels inside its
    // frame that change when the focus leaves it, drawn bright on the face.
    static size_t FocusRectanglePixels(const Shot& focused, const Shot& unfocused)
    {
        size_t changed = 0;
        for (int y = focused.box.top + 3; y < focused.box.bottom - 3; ++y)
            for (int x = focused.box.left + 3; x < focused.box.right - 3; ++x)
                changed += focused.At(x, y) != unfocused.At(x, y) && Bright(focused.At(x, y));
        return changed;
    }

    void ExpectVisibleFocusRectangle(HWND dialog, const std::wstring& focus, const std::wstring& next)
    {
        HWND button = ButtonWithText(dialog, focus);
        ASSERT_NE(button, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, focus));
        const RECT box = WindowRect(button);
        // The focus and the frame have settled once two shots agree.
        Shot focused = TakeShot(box);
        ASSERT_TRUE(WaitUntil([&] {
            Shot again = TakeShot(box);
            const bool same = again.pixels == focused.pixels;
            focused = std::move(again);
            return same;
        }));
        Press(dialog, kTab);
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(dialog, next));
        Shot unfocused = TakeShot(box);
        const size_t minimum = static_cast<size_t>((box.right - box.left) + (box.bottom - box.top)) / 4;
        EXPECT_TRUE(WaitUntil([&] {
            unfocused = TakeShot(box);
            return FocusRectanglePixels(focused, unfocused) >= minimum;
        })) << FocusRectanglePixels(focused, unfocused) << " bright pixels of a focus rectangle in "
            << Printable(focus) << ", at least " << minimum << " expected";
    }
};

TEST_F(HighContrastTest, BothDialogsShowTheSystemsColoursAndAVisibleFocusRectangle)
{
    ASSERT_EQ(Rgb(GetSysColor(COLOR_BTNFACE)), 0u) << "the prefix is not set to high contrast";
    HWND question = StartAndWaitForDialog();
    ASSERT_NE(question, nullptr);
    {
        SCOPED_TRACE("question");
        ExpectSystemColours(question);
        ExpectVisibleFocusRectangle(question, kYes, kNo);
    }
    Press(question, kTab);
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(question, kAbout));
    HWND box = PressAbout(question);
    ASSERT_NE(box, nullptr);
    {
        SCOPED_TRACE("About box");
        ExpectSystemColours(box);
        ExpectVisibleFocusRectangle(box, kClose, kRegister);
    }
    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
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

} // namespace
} // namespace e2e
