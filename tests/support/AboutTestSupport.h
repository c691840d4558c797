#pragma once
// Helpers shared by the About box tests.
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <windows.h>
#include "AnsiString.h"
#include "ModalLoopProbe.h"

class TForm;
class T_KRNBaseCommonAboutForm;
class T_KRNGUICommonAboutForm;

// Taken from the test program's command line by its main.
struct AboutTestOptions {
    // --nemusuzu=PATH: the built program, as a Windows path.
    std::wstring nemusuzuPath;
    // --expect-dpi=N: the resolution this run was set up for; 0 when not given.
    int expectedDpi = 0;
};
extern AboutTestOptions gAboutOptions;
bool ParseAboutTestOption(const char* argument);

// A file in the test program's own folder (the crafted modules lie there).
std::wstring BesideTestProgram(const std::wstring& name);

// What a window shows, as a code page 932 text.
AnsiString WindowText(HWND window);

// Collects the errors the class library reports while a dialog handles
// messages; the previous handler comes back when it goes.
class ErrorReports {
public:
    ErrorReports();
    ~ErrorReports();
    ErrorReports(const ErrorReports&) = delete;
    ErrorReports& operator=(const ErrorReports&) = delete;

    std::vector<AnsiString> messages;
    std::vector<std::string> classNames;

private:
    std::function<void(const std::exception&)> previous_;
};

// Runs `inspect` from inside the next modal loop of this thread, once an
// about dialog is visible, and then closes that dialog through its frame.
// A dialog that never shows leaves `Ran()` false.
class WhileShown {
public:
    explicit WhileShown(std::function<void(T_KRNGUICommonAboutForm& dialog)> inspect);
    bool Ran() const { return probe_.Ran(); }

private:
    ModalLoopProbe probe_;
};

// The same for one given form, whatever its class.
class WhileFormShown {
public:
    WhileFormShown(TForm& form, std::function<void()> inspect);
    bool Ran() const { return probe_.Ran(); }

private:
    ModalLoopProbe probe_;
};

// Shows `form` modally and closes it through its frame at once.
int ShowAndClose(TForm& form);

// The visible version-information dialog of this thread, if any.
T_KRNGUICommonAboutForm* ShownAboutDialog();
bool OwnedByApplication(const void* component);

// The parts of the about form's layout that the show handler may change.
struct AboutLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    bool memoVisible = false;
    bool imageVisible = false;
    int labelLeft[4]{};
    int labelTop[4]{};
    bool operator==(const AboutLayout&) const = default;
};
AboutLayout LayoutOf(const T_KRNBaseCommonAboutForm& form);
void PrintTo(const AboutLayout& layout, std::ostream* out);

// The layout the show handler must leave, in the form's own scaled pixels.
AboutLayout ExpectedLayout(const TForm& form, bool appendix, bool picture);

// The four label texts as the controls show them.
std::vector<AnsiString> LabelTexts(const T_KRNBaseCommonAboutForm& form);
