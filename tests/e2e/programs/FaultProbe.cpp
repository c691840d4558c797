// Nemusuzu.exe's entry routine and units around a body that fails:
//   fault_probe.exe KIND LOG
// KIND names the error the body raises ("none" raises nothing), the
// processor fault it makes ("access_violation", "divide_by_zero"), or the
// buffer overrun it makes ("smashed_guard", "checked_copy"); "guard" writes
// the stack protector's guard value to LOG and returns. The kinds of
// kHandlerFaults ask the program's question instead, with a handler that
// faults: each answer is logged ("answer 6") and the question asked again,
// three times. Marker units
// stand before the first of the program's units and after each of them; they
// write a line to LOG when they start and when they end, naming what they
// find alive of the units around them, so that the start and exit order can
// be read from outside.
#include <windows.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include "Application.h"
#include "Button.h"
#include "FaultProbeHandlers.h"
#include "Form.h"
#include "KRNException.h"
#include "KRNGlobalVars.h"
#include "MessageDialog.h"
#include "ParamStr.h"
#include "ProgramUnits.h"
#include "RunProgram.h"
#include "Win32Handles.h"
#include "Win32Text.h"

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

std::wstring gLogPath;

void Log(const std::string& line)
{
    // Opened for each line: the process may end right after it.
    const UniqueKernelHandle file(CreateFileW(gLogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// What the program's units hold while they run: Forms the application
// object, KRNException the provider, KRNGlobalVars the presenter the body stores.
std::string Alive()
{
    std::string alive;
    if (Application) alive += " Application";
    if (gExceptionMsgProvider) alive += " provider";
    if (gMPObject) alive += " presenter";
    return alive.empty() ? " none" : alive;
}

// A presenter as a host program would store one; KRNGlobalVars frees it at exit.
class LoggingPresenter : public TKMessagePresenter {
public:
    ~LoggingPresenter() override { Log("presenter destroyed"); }
    AnsiString GetDefaultText() override { return {}; }
    std::int32_t Present(const Exception&) override { return 0; }
};

constexpr std::size_t kUnitCount = std::size(kProgramUnits);

// Marker I stands before the program's unit I: 0 before the first, the last
// one after all of them.
template <std::size_t I>
struct Marker {
    static std::string Name()
    {
        if constexpr (I == 0) return "first";
        else return std::string("after ") + kProgramUnits[I - 1].name;
    }
    static void Start() { Log("start " + Name() + ":" + Alive()); }
    static void End() { Log("end " + Name() + ":" + Alive()); }
};

template <std::size_t... I>
constexpr std::array<UnitEntry, 2 * kUnitCount + 1> Interleaved(std::index_sequence<I...>)
{
    std::array<UnitEntry, 2 * kUnitCount + 1> units{};
    units[0] = {"first marker", &Marker<0>::Start, &Marker<0>::End};
    ((units[2 * I + 1] = kProgramUnits[I], units[2 * I + 2] = {"marker", &Marker<I + 1>::Start, &Marker<I + 1>::End}),
     ...);
    return units;
}

constexpr auto kUnits = Interleaved(std::make_index_sequence<kUnitCount>());

// Read at run time, so that the compiler sees no overrun to warn about.
volatile std::size_t gOverrunLength = 32;
// Read at run time too, so that the compiler neither sees the null pointer
// nor the numbers and makes the faults themselves, not traps of its own
// (with 1 as the dividend it would compare instead of dividing).
volatile int* volatile gNowhere = nullptr;
volatile int gDividend = 7;
volatile int gZero = 0;

// Writes past the end of a local buffer, over the copy of the stack guard
// that lies above it; the check on return finds it changed.
__attribute__((noinline)) void SmashStackGuard()
{
    char buffer[8];
    volatile char* bytes = buffer;
    for (std::size_t i = 0; i < gOverrunLength; ++i) bytes[i] = 'x';
}

// A copy longer than its destination, which the checked memcpy refuses.
__attribute__((noinline)) void OverrunCheckedCopy()
{
    char source[64] = {};
    char destination[8];
    std::memcpy(destination, source, gOverrunLength);
    Log(std::string(destination, sizeof destination));
}

// A click handler built without -fnon-call-exceptions: its fault ends the
// program.
void WriteToNowhereUnraised(TObject*) { *gNowhere = 1; }

// The handler faults of the kinds that ask the question.
struct HandlerFaultKind {
    const char* kind;
    HandlerFault fault;
    bool inShowHandler;
    bool raised = true;
};

const HandlerFaultKind kHandlerFaults[] = {
    {"click_access_violation", HandlerFault::AccessViolation, false},
    {"click_divide_by_zero", HandlerFault::DivideByZero, false},
    {"sent_click_access_violation", HandlerFault::AccessViolationInSentClick, false},
    // The About box's show handler; "About ..." shows the box.
    {"show_access_violation", HandlerFault::AccessViolation, true},
    {"click_bad_pointer_to_windows", HandlerFault::BadPointerToWindows, false},
    {"click_access_violation_in_noexcept", HandlerFault::AccessViolationInNoexcept, false},
    {"click_unraised_access_violation", HandlerFault::AccessViolation, false, false},
};

// The program's question, as the program body asks it, with "About ..."
// faulting or showing an About box that does.
void AskWithFaultingHandler(const HandlerFaultKind& kind)
{
    Application->SetTitle("KIRNAVO ねむ鈴");
    TForm* dialog = CreateMessageDialog("\r\nログオフしますか？", TMsgDlgType::mtConfirmation,
                                        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK});
    const ReleaseOnScopeExit release(dialog);
    dialog->SetCaption("ねむ鈴");
    auto& about = ComponentNamed<TButton>(*dialog, MessageDialogName::OK);
    about.SetCaption("About ...");
    if (!kind.inShowHandler) FaultOnClick(*dialog, about, kind.fault);
    if (!kind.raised) about.OnClick = &WriteToNowhereUnraised;
    for (int answers = 0; answers < 3;) {
        const int answer = dialog->ShowModal();
        if (answer == mrOk) {
            auto* box = new TFaultingAboutForm(Application);
            const ReleaseOnScopeExit releaseBox(box);
            box->SetUseVersionInfoFromFile(true);
            box->ShowModal();
            continue;
        }
        Log("answer " + std::to_string(answer));
        ++answers;
    }
}

void Body()
{
    gMPObject = std::make_unique<LoggingPresenter>();
    const AnsiString kind = ParamStr(1);
    Log("body " + kind);
    if (kind == "Exception") throw Exception("プローブの本体が失敗しました");
    if (kind == "EKInternalError") throw EKInternalError();
    if (kind == "bad_alloc") throw std::bad_alloc();
    if (kind == "access_violation") *gNowhere = 1;
    if (kind == "divide_by_zero") Log(std::to_string(gDividend / gZero));
    if (kind == "smashed_guard") SmashStackGuard();
    if (kind == "checked_copy") OverrunCheckedCopy();
    for (const HandlerFaultKind& handlerFault : kHandlerFaults)
        if (kind == handlerFault.kind) AskWithFaultingHandler(handlerFault);
    if (kind == "guard") {
        char text[16];
        std::snprintf(text, sizeof text, "guard %08lx", static_cast<unsigned long>(__stack_chk_guard));
        Log(text);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    gLogPath = ToWide(ParamStr(2));
    RunProgram(kUnits, &Body);
}
