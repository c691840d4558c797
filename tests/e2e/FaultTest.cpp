// The fault paths as the user meets them: an error that escapes the program
// body, an error in a dialog's show handler, and processor faults in both.
#include <cwctype>
#include <string>
#include <vector>
#include "ProgramTest.h"
#include <psapi.h>

namespace e2e {
namespace {

// What the probe's marker units write: the program's units start between
// them in order and end in reverse, and each marker names what it finds
// alive (the application object of Forms, the provider of KRNException,
// the presenter the body stores and KRNGlobalVars frees).
const std::vector<std::string> kStartLines = {
    "start first: none",
    "start after Forms: Application",
    "start after KRNGlobalVars: Application",
    "start after KRNException: Application provider",
    "start after KRNBaseCommonAboutForm: Application provider",
    "start after KRNGUICommonAboutForm: Application provider",
};
const std::vector<std::string> kEndLines = {
    "end after KRNGUICommonAboutForm: Application provider presenter",
    "end after KRNBaseCommonAboutForm: Application provider presenter",
    "end after KRNException: Application provider presenter",
    "end after KRNGlobalVars: Application presenter",
    "presenter destroyed",
    "end after Forms: Application",
    "end first: none",
};

std::vector<std::string> Joined(std::vector<std::string> first, const std::string& middle,
                                const std::vector<std::string>& last = {})
{
    first.push_back(middle);
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

// A fresh, empty file in the prefix's temporary folder, deleted at the end.
class TempFile {
public:
    TempFile()
    {
        wchar_t folder[MAX_PATH] = {};
        wchar_t name[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        if (GetTempFileNameW(folder, L"flt", 0, name)) path_ = name;
    }
    ~TempFile()
    {
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& Path() const { return path_; }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string text = ReadFileFrom(path_);
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

private:
    std::wstring path_;
};

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// True when `address` lies in executable code mapped from the process's
// image file `name`.
bool InCodeOf(HANDLE process, UINT_PTR address, const std::wstring& name, std::string& found)
{
    MEMORY_BASIC_INFORMATION memory{};
    if (!VirtualQueryEx(process, reinterpret_cast<const void*>(address), &memory, sizeof memory)) {
        found = "no memory there";
        return false;
    }
    wchar_t mapped[MAX_PATH] = {};
    const std::wstring file(mapped, GetMappedFileNameW(process, reinterpret_cast<void*>(address), mapped, MAX_PATH));
    const DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    found = "type " + std::to_string(memory.Type) + ", protection " + std::to_string(memory.Protect) + ", file " +
            Printable(file);
    return memory.Type == MEM_IMAGE && (memory.Protect & executable) && file.size() >= name.size() &&
           _wcsicmp(file.c_str() + file.size() - name.size(), name.c_str()) == 0;
}

// The kind of error the probe's body raises, and how the report names it.
struct EscapeCase {
    const char* kind;
    const wchar_t* className;
    const wchar_t* message;
    // The module whose code holds the address: an error of the Exception
    // family records where it was raised, a fault where it happened; the
    // library's own errors record nothing, which shows as 0 (null here).
    const wchar_t* codeOf;
    bool processorFault = false;
    // The fault comes when "About ..." is pressed in the question.
    bool inHandler = false;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.kind; }

constexpr wchar_t kProbe[] = L"\\fault_probe.exe";
constexpr wchar_t kWriteToNull[] = L"アドレス 00000000 への書き込みでアクセス違反が発生しました";

const EscapeCase kEscapeCases[] = {
    {"Exception", L"Exception", L"プローブの本体が失敗しました", kProbe},
    {"EKInternalError", L"EKInternalError", L"内部エラーです", kProbe},
    {"bad_alloc", L"bad_alloc", L"std::bad_alloc", nullptr},
    // Processor faults take the same way, as errors of the run-time library
    // raised at the faulting instruction.
    {"access_violation", L"EAccessViolation", kWriteToNull, kProbe, true},
    {"divide_by_zero", L"EDivByZero", L"0 で除算しました", kProbe, true},
    // So do faults in a dialog's handler that no error can stand for: in
    // code built without -fnon-call-exceptions, and in Windows' own code;
    // and one raised in a routine that may not throw, through std::terminate.
    {"click_unraised_access_violation", L"EAccessViolation", kWriteToNull, kProbe, true, true},
    {"click_bad_pointer_to_windows", L"EAccessViolation", L"アドレス 00000010 への書き込みでアクセス違反が発生しました",
     L"\\user32.dll", true, true},
    {"click_access_violation_in_noexcept", L"EAccessViolation", kWriteToNull, kProbe, true, true},
};

// Runs the probe with its marker log.
template <class Base>
class ProbeTestBase : public ProgramTestBase<Base> {
protected:
    void StartProbe(const std::string& kind)
    {
        ASSERT_FALSE(log.Path().empty()) << "no temporary file";
        const std::wstring probe = BesideDriver(L"fault_probe.exe");
        this->app.StartWithArguments(std::wstring(kind.begin(), kind.end()) + L" \"" + log.Path() + L"\"", probe);
    }

    // Waits for the probe's question and presses its "About ...".
    void PressAboutInTheQuestion()
    {
        question = this->app.WaitForDialog();
        ASSERT_NE(question, nullptr) << "no question; running: " << this->app.Running();
        Press(question, kShiftTab);
        ASSERT_NO_FATAL_FAILURE(this->ExpectFocusOn(question, kAbout));
        Press(question, kEnter);
    }

    TempFile log;
    HWND question = nullptr;
};

using LastResortTest = ProbeTestBase<::testing::TestWithParam<EscapeCase>>;
using NormalEndTest = ProbeTestBase<::testing::Test>;

TEST_P(LastResortTest, ReportsTheErrorThenEndsTheUnitsInReverseWithCodeOne)
{
    const EscapeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProbe(c.kind));
    if (c.inHandler) {
        ASSERT_NO_FATAL_FAILURE(PressAboutInTheQuestion());
    }
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = VisibleMessageBox(app)) != nullptr || !app.Running(); }) && box)
        << "no error box; running: " << app.Running();

    EXPECT_EQ(WindowText(box), L"エラー");
    const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
    const std::wstring head = L"モジュール 'fault_probe.exe' のアドレス ";
    const std::wstring address = text.substr(0, head.size()) == head ? text.substr(head.size(), 8) : L"";
    std::wstring className = c.className, message = c.message;
    // Under qemu-user Wine learns of a processor fault with the wrong trap:
    // an access violation arrives as an illegal instruction (C000001D), a
    // division by zero as a floating-point fault (C0000090). The program
    // reports what it was told, as an external exception, and takes the
    // same way out; only the class and the code differ.
    const std::wstring external = L"外部例外 ";
    const size_t told = text.find(external);
    if (c.processorFault && !Environment(L"NEMUSUZU_UNDER_QEMU").empty() && told != std::wstring::npos) {
        const std::wstring code = text.substr(told + external.size(), 8);
        std::printf("[ known qemu-user limit ] %s arrived as exception %s\n", c.kind, Printable(code).c_str());
        className = L"EExternal";
        message = external + code + L" が発生しました";
    }
    EXPECT_EQ(text, head + address + L" で例外 " + className + L" が発生しました。\r\n" + message)
        << Printable(text);
    ASSERT_EQ(address.size(), 8u) << Printable(text);
    for (wchar_t digit : address) EXPECT_TRUE(std::iswxdigit(digit) && !std::iswlower(digit)) << Printable(address);
    const UINT_PTR at = std::wcstoul(address.c_str(), nullptr, 16);
    if (c.codeOf) {
        std::string found;
        EXPECT_TRUE(InCodeOf(app.Process(), at, c.codeOf, found))
            << "the address is not in the code of " << Printable(c.codeOf) << ": " << Printable(address) << ": "
            << found;
    } else {
        EXPECT_EQ(at, 0u);
    }

    HWND icon = IconControl(box);
    ASSERT_NE(icon, nullptr) << "no icon in the error box";
    int differing = 0;
    EXPECT_TRUE(WaitForSystemIcon(WindowRect(icon), IDI_HAND, differing))
        << differing << " pixels differ from IDI_HAND";

    // While the report is up no unit has ended yet.
    EXPECT_EQ(log.Lines(), Joined(kStartLines, std::string("body ") + c.kind)) << Listed(log.Lines());

    Press(box, kEnter);
    ASSERT_TRUE(app.WaitForExit()) << "the probe still runs after the report";
    EXPECT_EQ(app.ExitCode(), 1u);
    EXPECT_EQ(log.Lines(), Joined(kStartLines, std::string("body ") + c.kind, kEndLines)) << Listed(log.Lines());
    EXPECT_TRUE(app.LogOffRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Errors, LastResortTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.kind); });

// A processor fault while the question or the About box handles input, in
// code built with -fnon-call-exceptions, is raised as an error there: the
// class library's error box reports it, and the dialog stays.
struct HandlerFaultCase {
    const char* kind;
    const wchar_t* message;
    bool inShowHandler = false;
};

void PrintTo(const HandlerFaultCase& c, std::ostream* out) { *out << c.kind; }

const HandlerFaultCase kHandlerFaultCases[] = {
    {"click_access_violation", kWriteToNull},
    {"click_divide_by_zero", L"0 で除算しました"},
    // Within a system call that the handler makes: SendMessageW hands the
    // dialog a click that faults.
    {"sent_click_access_violation", kWriteToNull},
    // The About box is shown anyway, filled.
    {"show_access_violation", kWriteToNull, true},
};

using HandlerFaultTest = ProbeTestBase<::testing::TestWithParam<HandlerFaultCase>>;

TEST_P(HandlerFaultTest, ErrorBoxThenTheDialogStaysAndAnswersAsBefore)
{
    const HandlerFaultCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProbe(c.kind));
    ASSERT_NO_FATAL_FAILURE(PressAboutInTheQuestion());
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = VisibleMessageBox(app)) != nullptr || !app.Running(); }) && box)
        << "no error box; running: " << app.Running();
    const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
    // Under qemu-user the fault arrives as another exception (see
    // LastResortTest), which is not raised: the program ends as after any
    // fault that is not.
    const std::wstring external = L"外部例外 ";
    const size_t told = text.find(external);
    if (!Environment(L"NEMUSUZU_UNDER_QEMU").empty() && WindowText(box) == L"エラー" && told != std::wstring::npos) {
        std::printf("[ known qemu-user limit ] %s arrived as exception %s, not raised: the last-resort report\n",
                    c.kind, Printable(text.substr(told + external.size(), 8)).c_str());
        Press(box, kEnter);
        ASSERT_TRUE(app.WaitForExit()) << "the probe still runs after the report";
        EXPECT_EQ(app.ExitCode(), 1u);
        return;
    }
    EXPECT_EQ(WindowText(box), kApplicationTitle);
    // The error box adds the full stop.
    EXPECT_EQ(text, std::wstring(c.message) + L".") << Printable(text);
    HWND icon = IconControl(box);
    ASSERT_NE(icon, nullptr) << "no icon in the error box";
    int differing = 0;
    EXPECT_TRUE(WaitForSystemIcon(WindowRect(icon), IDI_HAND, differing))
        << differing << " pixels differ from IDI_HAND";
    Press(box, kEnter);

    if (c.inShowHandler) {
        HWND about = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return !VisibleMessageBox(app) && (about = AboutBox(question)) != nullptr; }))
            << "the About box did not come after the report: " << DialogState(question);
        EXPECT_EQ(WindowText(about), kApplicationTitle + L" のバージョン情報");
        ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(about, kClose));
        Press(about, kEnter);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));

    // Y gives Yes, N and Escape No, each time the question is shown again.
    for (const Key& key : {Key{'Y'}, Key{'N'}, kEscape}) {
        const int focusAway = app.FocusEventsOutside(question);
        Press(question, key);
        ASSERT_TRUE(key.vk == VK_ESCAPE || WaitForShownAgain(question, focusAway))
            << "not shown again after " << KeyName(key) << ": " << DialogState(question);
    }
    ASSERT_TRUE(app.WaitForExit()) << "the probe still runs";
    EXPECT_EQ(app.ExitCode(), 0u);
    EXPECT_EQ(log.Lines(), Joined(kStartLines, std::string("body ") + c.kind,
                                  Joined({"answer 6", "answer 7"}, "answer 7", kEndLines)))
        << Listed(log.Lines());
    EXPECT_TRUE(app.LogOffRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, HandlerFaultTest, ::testing::ValuesIn(kHandlerFaultCases),
                         [](const auto& info) { return std::string(info.param.kind); });

// The control: a body that returns ends the same units the same way, with
// code 0 and no box.
TEST_F(NormalEndTest, BodyThatReturnsEndsTheUnitsTheSameWayWithCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(StartProbe("none"));
    ASSERT_TRUE(app.WaitForExit());
    EXPECT_EQ(app.ExitCode(), 0u);
    EXPECT_EQ(log.Lines(), Joined(kStartLines, "body none", kEndLines)) << Listed(log.Lines());
}

// A buffer overrun that the stack protector (the guard smashed) or a checked
// call (a copy longer than its destination) catches ends the probe at once:
// no window, no report, no unit exit, and a fail-fast status as exit code.
using OverrunTest = ProbeTestBase<::testing::TestWithParam<const char*>>;

TEST_P(OverrunTest, EndsAtOnceWithoutReportOrUnitExit)
{
    const std::string kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProbe(kind));
    bool sawWindow = false;
    EXPECT_TRUE(WaitUntil([&] {
        for (HWND window : app.TopLevelWindows()) sawWindow |= IsWindowVisible(window) != FALSE;
        return !app.Running();
    })) << "the probe still runs";
    EXPECT_FALSE(sawWindow) << "a window was shown";
    // Windows' fail-fast gives STATUS_STACK_BUFFER_OVERRUN; Wine's
    // RaiseFailFastException gives STATUS_FAIL_FAST_EXCEPTION.
    const DWORD code = app.ExitCode();
    EXPECT_TRUE(code == 0xC0000409u || code == 0xC0000602u) << "exit code " << std::hex << code;
    EXPECT_EQ(log.Lines(), Joined(kStartLines, "body " + kind)) << Listed(log.Lines());
}

INSTANTIATE_TEST_SUITE_P(Overruns, OverrunTest, ::testing::Values("smashed_guard", "checked_copy"),
                         [](const auto& info) { return std::string(info.param); });

// The guard is drawn afresh at each start, before the body runs.
using StackGuardTest = ProbeTestBase<::testing::Test>;

TEST_F(StackGuardTest, DiffersFromStartToStart)
{
    ASSERT_NO_FATAL_FAILURE(StartProbe("guard"));
    ASSERT_TRUE(app.WaitForExit());
    ChildProgram second;
    ASSERT_NO_FATAL_FAILURE(
        second.StartWithArguments(L"guard \"" + log.Path() + L"\"", BesideDriver(L"fault_probe.exe")));
    ASSERT_TRUE(second.WaitForExit());
    std::vector<std::string> guards;
    for (const std::string& line : log.Lines())
        if (line.rfind("guard ", 0) == 0) guards.push_back(line);
    ASSERT_EQ(guards.size(), 2u) << Listed(log.Lines());
    EXPECT_NE(guards[0], "guard 00000000");
    EXPECT_NE(guards[0], guards[1]);
}

// Nemusuzu.exe linked again with a version block that has no translation
// table: the About box's show handler fails on its first read.
class HandlerErrorTest : public ProgramTest {
protected:
    // Starts that copy and presses "About ..."; the error box, or null.
    HWND OpenErrorBox(HWND& question)
    {
        question = StartAndWaitForDialog(L"", BesideDriver(L"NemusuzuNoTranslation.exe"));
        if (!question) return nullptr;
        Press(question, kShiftTab);
        ExpectFocusOn(question, kAbout);
        Press(question, kEnter);
        HWND box = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (box = VisibleMessageBox(app)) != nullptr; }))
            << "no error box: " << DialogState(question);
        return box;
    }
};

TEST_F(HandlerErrorTest, ErrorBoxThenTheAboutBoxWithItsPlaceholdersThenTheQuestion)
{
    HWND question = nullptr;
    HWND box = OpenErrorBox(question);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), kApplicationTitle);
    // The message ends in neither "." nor "。": the error box adds ".".
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), L"情報の取得に失敗しました.");
    HWND icon = IconControl(box);
    ASSERT_NE(icon, nullptr) << "no icon in the error box";
    int differing = 0;
    EXPECT_TRUE(WaitForSystemIcon(WindowRect(icon), IDI_HAND, differing))
        << differing << " pixels differ from IDI_HAND";
    EXPECT_FALSE(IsWindowVisible(question));
    EXPECT_EQ(AboutBox(question), nullptr) << "the About box shows only after the report";

    Press(box, kEnter);
    HWND about = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return !VisibleMessageBox(app) && (about = AboutBox(question)) != nullptr; }))
        << "the About box did not come after the report: " << DialogState(question);
    EXPECT_EQ(WindowText(about), L"ProgramName のバージョン情報");
    EXPECT_EQ(StaticTexts(about),
              (std::vector<std::wstring>{L"lblProductName", L"lblProductVersion", L"lblCompanyName", L"lblCopyright"}));
    ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(about, kClose));

    Press(about, kEnter);
    ASSERT_NO_FATAL_FAILURE(ExpectBackWithFocusOnAbout(question));
    Press(question, {'N'});
    ExpectAnswered(false);
}

// A quit message while the show handler's error box is up ends the program
// there: the About box is never shown, nor the question again.
TEST_F(HandlerErrorTest, QuitWhileTheErrorBoxIsUpEndsWithoutShowingAnything)
{
    HWND question = nullptr;
    ASSERT_NE(OpenErrorBox(question), nullptr);
    // The program's own ShowWindow calls up to the error box are in the
    // trace by now: it called them before it showed the box.
    const size_t before = app.CallsTo("user32.ShowWindow").size();

    ASSERT_TRUE(PostThreadMessageW(app.MainThreadId(), WM_QUIT, 0, 0));
    ExpectAnswered(false);
    const std::vector<TracedCall> calls = app.CallsTo("user32.ShowWindow");
    for (size_t i = before; i < calls.size(); ++i)
        if (calls[i].thread == app.MainThreadId()) {
            EXPECT_EQ(calls[i].arguments.substr(calls[i].arguments.find(',') + 1), "00000000")
                << "a window was shown after the quit: ShowWindow(" << calls[i].arguments << ")";
        }
}

} // namespace
} // namespace e2e
