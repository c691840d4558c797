/*
 * Backs the About box tests: it reads their two command line options, drives modal dialogs from
 * inside their own message loop, and captures what a dialog looks like. The two probe classes wait
 * for a visible window, run the test's inspection and then post WM_CLOSE, so the blocking modal
 * call can return. LayoutOf and ExpectedLayout fill the same struct, one from the live controls
 * and one from scaled constants, so a test can compare them whole.
 */
#include "AboutTestSupport.h"
#include <cstdlib>
#include <cstring>
#include <utility>
#include "Application.h"
#include "Exception.h"
#include "Form.h"
#include "Image.h"
#include "KRNGUICommonAboutForm.h"
#include "Label.h"
#include "Memo.h"
#include "Win32Text.h"

AboutTestOptions gAboutOptions;

namespace {

std::wstring FromCommandLine(const char* text)
{
    // A length of -1 makes the call count the terminating null too, so "ab" gives 3, and the
    // resize below drops that last character.
    std::wstring path(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, path.data(), static_cast<int>(path.size()));
    path.resize(path.size() - 1);
    // CTest hands over the host's path; Wine shows the host's root as Z:.
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        // "/tmp/a.exe" ends up as "Z:\tmp\a.exe"; a path that doesn't begin with a slash is left
        // as it came.
        path.insert(0, L"Z:");
    }
    return path;
}

} // namespace

bool ParseAboutTestOption(const char* argument)
{
    static const char kProgram[] = "--nemusuzu=";
    static const char kDpi[] = "--expect-dpi=";
    // sizeof counts the literal's null, so one less compares just the prefix, and the same offset
    // lands on the first character after "=".
    if (std::strncmp(argument, kProgram, sizeof kProgram - 1) == 0) {
        gAboutOptions.nemusuzuPath = FromCommandLine(argument + sizeof kProgram - 1);
        return true;
    }
    if (std::strncmp(argument, kDpi, sizeof kDpi - 1) == 0) {
        gAboutOptions.expectedDpi = std::atoi(argument + sizeof kDpi - 1);
        return true;
    }
    return false;
}

std::wstring BesideTestProgram(const std::wstring& name)
{
    std::wstring path = Application->ExeNameWide();
    // Keeps the last separator. Without one, npos + 1 wraps to 0 and the whole path goes, leaving
    // the bare name.
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + name;
}

AnsiString WindowText(HWND window)
{
    // The extra character is room for the null, which GetWindowTextW writes but leaves out of the
    // count it returns.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return FromWide(text);
}

ErrorReports::ErrorReports() : previous_(Application->OnException)
{
    // Replaces the previous handler without calling it. Both lists grow together, so one index
    // names the same error in each.
    Application->OnException = [this](const std::exception& error) {
        const auto* known = dynamic_cast<const Exception*>(&error);
        messages.push_back(known ? known->Message() : AnsiString(error.what()));
        classNames.push_back(known ? known->ClassName() : "std::exception");
    };
}

// Nested collectors must end in reverse order, or a handler pointing at a dead object is put back.
ErrorReports::~ErrorReports() { Application->OnException = previous_; }

T_KRNGUICommonAboutForm* ShownAboutDialog()
{
    for (int i = Application->ComponentCount() - 1; i >= 0; --i)
        if (auto* dialog = dynamic_cast<T_KRNGUICommonAboutForm*>(Application->Components(i));
            dialog && IsWindowVisible(dialog->Handle()))
            return dialog;
    return nullptr;
}

bool OwnedByApplication(const void* component)
{
    // Compares addresses only, so a component that may already be destroyed can be asked about.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (Application->Components(i) == component) return true;
    return false;
}

WhileShown::WhileShown(std::function<void(T_KRNGUICommonAboutForm& dialog)> inspect)
    : probe_([inspect = std::move(inspect)] {
          T_KRNGUICommonAboutForm* dialog = ShownAboutDialog();
          if (!dialog) return false;
          inspect(*dialog);
          // Posted rather than sent, so this callback returns before the dialog handles its close.
          PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
          return true;
      })
{
}

// The form is held by reference and must outlive the probe's last call.
WhileFormShown::WhileFormShown(TForm& form, std::function<void()> inspect)
    : probe_([&form, inspect = std::move(inspect)] {
          if (!IsWindowVisible(form.Handle())) return false;
          inspect();
          PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
          return true;
      })
{
}

int ShowAndClose(TForm& form)
{
    // Has to come before ShowModal, which returns only once the form is closed; the message waits
    // in the queue until the modal loop fetches it.
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    return form.ShowModal();
}

AboutLayout LayoutOf(const T_KRNBaseCommonAboutForm& form)
{
    AboutLayout layout;
    layout.clientWidth = form.ClientWidth();
    layout.clientHeight = form.ClientHeight();
    layout.memoVisible = form.memAppendix->Visible();
    layout.imageVisible = form.imgAppIcon->Visible();
    // This order gives the label indexes their meaning; the tops in ExpectedLayout follow it.
    const TLabel* labels[] = {form.lblProductName, form.lblProductVersion, form.lblCompanyName, form.lblCopyright};
    for (int i = 0; i < 4; ++i) {
        layout.labelLeft[i] = labels[i]->Left();
        layout.labelTop[i] = labels[i]->Top();
    }
    return layout;
}

void PrintTo(const AboutLayout& layout, std::ostream* out)
{
    *out << "client " << layout.clientWidth << "x" << layout.clientHeight << ", memo "
         << (layout.memoVisible ? "shown" : "hidden") << ", image " << (layout.imageVisible ? "shown" : "hidden")
         << ", labels at";
    for (int i = 0; i < 4; ++i) *out << " (" << layout.labelLeft[i] << "," << layout.labelTop[i] << ")";
}

AboutLayout ExpectedLayout(const TForm& form, bool appendix, bool picture)
{
    AboutLayout layout;
    layout.clientWidth = form.Scale(494);
    // The 1 is taken off after scaling: at double size the short form is 215 high, not 214.
    layout.clientHeight = appendix ? form.Scale(224) : form.Scale(108) - 1;
    layout.memoVisible = appendix;
    layout.imageVisible = picture;
    const int tops[] = {12, 32, 52, 72};
    for (int i = 0; i < 4; ++i) {
        layout.labelLeft[i] = form.Scale(picture ? 72 : 12);
        layout.labelTop[i] = form.Scale(tops[i]);
    }
    return layout;
}

std::vector<AnsiString> LabelTexts(const T_KRNBaseCommonAboutForm& form)
{
    return {WindowText(form.lblProductName->Handle()), WindowText(form.lblProductVersion->Handle()),
            WindowText(form.lblCompanyName->Handle()), WindowText(form.lblCopyright->Handle())};
}
