/*
 * Builds real message dialogs with CreateMessageDialog and checks them through their components,
 * their window handles and the messages they answer. Most tests share a fixture holding one
 * three-button confirmation, and they reach its parts by index: 0 is the image, 1 the label, 2 to
 * 4 the buttons. The first test pins that order down, and the layout, default-button and clipboard
 * tests then rely on it. The font test takes the other side of the same need, calling FontForText
 * directly with a face that may lack the glyphs.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Application.h"
#include "Button.h"
#include "Control.h"
#include "FontFaces.h"
#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "MessageDialog.h"
#include "Win32Text.h"

namespace {

struct ComponentRow {
    const char* name;
    const char* caption;
    int modalResult;
};

// The test framework makes a new fixture object for each test, so a caption changed in one test
// does not reach the next.
class ConfirmationDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.reset(CreateMessageDialog("\r\nログオフしますか？", TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}));
    }
    // Null when the component at that index is not a button. In this dialog 2 is Yes, 3 is No and
    // 4 is OK.
    TButton* ButtonAt(int index) { return dynamic_cast<TButton*>(dialog->Components(index)); }
    std::unique_ptr<TForm> dialog;
};

} // namespace

TEST_F(ConfirmationDialog, ComponentsInBuilderOrder)
{
    EXPECT_EQ(dialog->Owner(), Application);
    EXPECT_EQ(dialog->Caption(), "確認");
    // Stops the test on a mismatch, because the indexes below need all five: image, label and
    // three buttons.
    ASSERT_EQ(dialog->ComponentCount(), 5);
    auto* image = dynamic_cast<TImage*>(dialog->Components(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Name(), MessageDialogName::Image);
    auto* icon = dynamic_cast<TIcon*>(image->Picture()->Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->Empty());
    auto* label = dynamic_cast<TLabel*>(dialog->Components(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), MessageDialogName::Message);
    EXPECT_EQ(label->Caption(), "\r\nログオフしますか？");

    // Requested out of order, the buttons still come Yes, No, OK.
    const ComponentRow rows[] = {{MessageDialogName::Yes, "はい(&Y)", mrYes},
                                 {MessageDialogName::No, "いいえ(&N)", mrNo},
                                 {MessageDialogName::OK, "OK", mrOk}};
    for (int i = 0; i < 3; ++i) {
        TButton* button = ButtonAt(2 + i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->Name(), rows[i].name);
        EXPECT_EQ(button->Caption(), rows[i].caption);
        EXPECT_EQ(button->ModalResult(), rows[i].modalResult);
    }
}

TEST_F(ConfirmationDialog, ButtonsShareWidthAndRowCentredBelowText)
{
    TButton* yes = ButtonAt(2);
    TButton* ok = ButtonAt(4);
    auto* label = dynamic_cast<TLabel*>(dialog->Components(1));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(ButtonAt(i)->Width(), yes->Width());
        EXPECT_EQ(ButtonAt(i)->Top(), yes->Top());
        // The minimum of 75 goes through the dialog's own Scale, so the bound follows its scaling
        // instead of being fixed in pixels.
        EXPECT_GE(ButtonAt(i)->Width(), dialog->Scale(75));
    }
    EXPECT_GT(yes->Top(), label->Top() + label->Height());
    EXPECT_LT(yes->Left(), ButtonAt(3)->Left());
    EXPECT_LT(ButtonAt(3)->Left(), ok->Left());
    const int leftGap = yes->Left();
    // Measured from the right edge of OK, the last button in the row. Exact equality needs an even
    // amount of spare width: 60 pixels split into 30 and 30, while 61 could not pass.
    const int rightGap = dialog->ClientWidth() - (ok->Left() + ok->Width());
    EXPECT_EQ(leftGap, rightGap) << "the row is centred to the pixel";
    // The message's empty first line: the text is two lines high.
    EXPECT_GT(label->Height(), 1);
    EXPECT_GE(dialog->ClientHeight(), yes->Top() + yes->Height());
}

TEST_F(ConfirmationDialog, DefaultIsOkCancelIsNo)
{
    const LRESULT id = SendMessageW(dialog->Handle(), DM_GETDEFID, 0, 0);
    // The reply carries the flag in its high word and the control id in its low word, so the id
    // means something only once the flag is confirmed.
    ASSERT_EQ(HIWORD(id), DC_HASDEFID);
    EXPECT_EQ(LOWORD(id), GetDlgCtrlID(ButtonAt(4)->Handle()));
    // Posted before ShowModal, the command waits in the queue until the modal loop takes it. Sent
    // afterwards it would come too late, since ShowModal returns only when the dialog is closed.
    // The dialog has no Cancel button, so cancelling has to give No's result.
    PostMessageW(dialog->Handle(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(dialog->ShowModal(), mrNo);
}

TEST_F(ConfirmationDialog, RelabelledButtonKeepsItsSize)
{
    TButton* ok = ButtonAt(4);
    const int width = ok->Width();
    ok->SetCaption("About ...");
    EXPECT_EQ(ok->Width(), width);
    wchar_t text[32] = {};
    // Read back from the native window, so the new caption must have reached the control and not
    // just the object.
    GetWindowTextW(ok->Handle(), text, 32);
    EXPECT_STREQ(text, L"About ...");
}

TEST(MessageDialog, LongMessageWrapsAtHalfTheScreen)
{
    AnsiString words;
    // Gives 400 characters with a space after each word, so there are plenty of places to break
    // the line.
    for (int i = 0; i < 80; ++i) words += "word ";
    std::unique_ptr<TForm> dialog(
        CreateMessageDialog(words, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    auto* label = dynamic_cast<TLabel*>(dialog->Components(1));
    ASSERT_NE(label, nullptr);
    // On a screen 1920 pixels wide the label may take at most 960.
    EXPECT_LE(label->Width(), GetSystemMetrics(SM_CXSCREEN) / 2);
    EXPECT_GT(label->Height(), 3 * 10);
    // Without OK, Yes is the default button.
    const LRESULT id = SendMessageW(dialog->Handle(), DM_GETDEFID, 0, 0);
    EXPECT_EQ(LOWORD(id), GetDlgCtrlID(dynamic_cast<TButton*>(dialog->Components(2))->Handle()));
}

// The dialog's font must draw its Japanese texts whatever the system's
// message font is (under a Western code page it has no Japanese glyphs).
TEST_F(ConfirmationDialog, FontHasGlyphsForEveryText)
{
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(dialog->Font(), sizeof font, &font), 0);
    // Starts at 1 to pass over the image, which has no text to draw.
    for (int i = 1; i < dialog->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(dialog->Components(i));
        ASSERT_NE(control, nullptr);
        wchar_t text[128] = {};
        GetWindowTextW(control->Handle(), text, 128);
        EXPECT_TRUE(FontCoversText(font, text)) << "component " << i << " in face " << FromWide(font.lfFaceName);
    }
}

struct FaceCase {
    const char* name;
    const wchar_t* preferred;
    const wchar_t* text;
    bool keepsPreferred;
};

// Tahoma, as Wine ships it, has Latin glyphs and no Japanese ones. Under a
// Japanese locale Wine links a Japanese face to it, so the choice is tried
// where it is not (the test command runs these tests under code page 1252 too).
TEST(FontForText, KeepsThePreferredFaceWhereItCoversAndFallsBackWhereNot)
{
    LOGFONTW tahoma{};
    tahoma.lfHeight = -12;
    tahoma.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(tahoma.lfFaceName, L"Tahoma", LF_FACESIZE);
    // The table rests on two premises: Tahoma covers Latin text and does not cover Japanese. If
    // the second does not hold, the rows expecting another face could not pass, so the test is
    // skipped.
    ASSERT_TRUE(FontCoversText(tahoma, L"About ..."));
    if (FontCoversText(tahoma, L"ログオフしますか？"))
        GTEST_SKIP() << "Tahoma draws Japanese here (code page " << GetACP() << ")";

    const FaceCase cases[] = {
        {"Latin only", L"Tahoma", L"About ...", true},
        {"control characters do not count", L"Tahoma", L"\r\nOK\t", true},
        {"Japanese message", L"Tahoma", L"\r\nログオフしますか？", false},
        {"one Japanese character among Latin ones", L"Tahoma", L"Yes (はい)", false},
    };
    for (const FaceCase& c : cases) {
        LOGFONTW preferred = tahoma;
        lstrcpynW(preferred.lfFaceName, c.preferred, LF_FACESIZE);
        const LOGFONTW chosen = FontForText(preferred, c.text);
        // lstrcmpW gives 0 for equal names, so this fails both on a needless change of face and on
        // a missing one. For the Japanese message the names must differ, making both sides false.
        EXPECT_EQ(lstrcmpW(chosen.lfFaceName, c.preferred) == 0, c.keepsPreferred) << c.name;
        EXPECT_TRUE(FontCoversText(chosen, c.text)) << c.name;
        EXPECT_EQ(chosen.lfHeight, preferred.lfHeight) << c.name << ": only the face changes";
    }
}

// Ctrl+C copies the dialog as Windows' own message boxes copy themselves,
// with the captions as they are when the key is pressed.
TEST_F(ConfirmationDialog, ClipboardTextIsLaidOutAsWindowsMessageBoxes)
{
    dialog->SetCaption("ねむ鈴");
    dynamic_cast<TButton*>(dialog->Components(4))->SetCaption("About ...");
    // Buttons follow component order, lose the ampersand of their access key (はい(&Y) becomes
    // はい(Y)) and are each followed by three spaces, the last one too. The message keeps its own
    // leading line break, which shows as an empty line under the rule.
    EXPECT_EQ(MessageDialogClipboardText(*dialog), L"---------------------------\r\n"
                                                   L"ねむ鈴\r\n"
                                                   L"---------------------------\r\n"
                                                   L"\r\nログオフしますか？\r\n"
                                                   L"---------------------------\r\n"
                                                   L"はい(Y)   いいえ(N)   About ...   \r\n"
                                                   L"---------------------------\r\n");
}
