#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include "Application.h"
#include "Exception.h"
#include "Button.h"
#include "Form.h"
#include "UiTestSupport.h"

namespace {

class TrackedForm : public TForm {
public:
    TrackedForm(TComponent* owner, bool& destroyed) : TForm(owner), destroyed_(destroyed) {}
    ~TrackedForm() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedOnException = Application->OnException;
        form = new TForm(Application);
        form->SetClientSize(300, 120);
        yes = AddButton(mrYes, 10);
        no = AddButton(mrNo, 100);
        form->SetCancelButton(no);
    }
    void TearDown() override
    {
        delete form;
        Application->OnException = savedOnException;
        PumpMessages();
    }
    TButton* AddButton(int result, int left)
    {
        auto* button = new TButton(form, form);
        button->SetModalResult(result);
        button->SetBounds(left, 60, 75, 25);
        return button;
    }

    std::function<void(const std::exception&)> savedOnException;
    TForm* form = nullptr;
    TButton* yes = nullptr;
    TButton* no = nullptr;
};

} // namespace

TEST_F(FormTest, ButtonClickEndsModalDisplayWithItsResult)
{
    PostClick(no);
    EXPECT_EQ(form->ShowModal(), mrNo);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

TEST_F(FormTest, FrameCloseGivesCancelEscapePressesCancelButton)
{
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // Escape reaches the dialog as IDCANCEL without a control.
    PostMessageW(form->Handle(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(form->ShowModal(), mrNo);
    form->SetCancelButton(nullptr);
    PostMessageW(form->Handle(), WM_COMMAND, IDCANCEL, 0);
    PostClick(yes);
    EXPECT_EQ(form->ShowModal(), mrYes);
}

TEST_F(FormTest, FocusAndPositionAreKeptBetweenShowings)
{
    PostMessageW(form->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no->Handle()), TRUE);
    PostClick(yes);
    // The click does not move the focus; the message above did.
    EXPECT_EQ(form->ShowModal(), mrYes);
    SetWindowPos(form->Handle(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    HWND focusWhileShown = nullptr;
    RECT boundsWhileShown{};
    form->OnShow = [&](TObject*) {
        PostMessageW(form->Handle(), WM_NULL, 0, 0);
        PostClick(yes);
    };
    // Read the state from inside the loop, once the form is visible.
    yes->OnClick = [&](TObject*) {
        focusWhileShown = GetFocus();
        boundsWhileShown = form->BoundsRect();
    };
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(focusWhileShown, no->Handle());
    EXPECT_EQ(boundsWhileShown.left, 40);
    EXPECT_EQ(boundsWhileShown.top, 50);
    // The focused push button carries the default frame.
    EXPECT_EQ(SendMessageW(no->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
}

TEST_F(FormTest, FirstShowingFocusesFirstTabStop)
{
    HWND focus = nullptr;
    yes->OnClick = [&](TObject*) { focus = GetFocus(); };
    PostClick(yes);
    form->ShowModal();
    EXPECT_EQ(focus, yes->Handle());
}

TEST_F(FormTest, QuitMessageEndsDisplayAndIsPostedAgain)
{
    PostQuitMessage(3);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(FormTest, ErrorInHandlersIsReportedAndDialogStays)
{
    int reports = 0;
    std::string message;
    Application->OnException = [&](const std::exception& e) {
        ++reports;
        message = e.what();
    };
    form->OnShow = [](TObject*) { throw Exception("show failed"); };
    yes->OnClick = [](TObject*) { throw std::runtime_error("click failed"); };
    PostClick(yes);   // reported; modal result is set before the handler runs
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(message, "click failed");
}

TEST(FormRelease, IsDeferredAndSafeTwiceAndAfterOwnerFreedIt)
{
    bool destroyed = false;
    auto* form = new TrackedForm(Application, destroyed);
    form->Release();
    form->Release();
    EXPECT_FALSE(destroyed);
    PumpMessages();
    EXPECT_TRUE(destroyed);

    bool second = false;
    auto* other = new TrackedForm(Application, second);
    other->Release();
    delete other;   // freed before the request is handled
    EXPECT_TRUE(second);
    PumpMessages(); // must not touch the freed form
}

TEST(FormScale, LayoutFollowsScreenResolution)
{
    TForm form(nullptr);
    EXPECT_EQ(form.Scale(96), form.PixelsPerInch());
    EXPECT_EQ(form.Scale(0), 0);
}
