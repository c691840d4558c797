// Times Nemusuzu.exe against the least programs that do the same job, run by
// run, side by side, and prints one table of medians.
// Usage: bench_driver NEMUSUZU.exe MINIMAL_LOGOFF.exe MINIMAL_ASK.exe STYLED_ASK.exe RUNS
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include "Win32Handles.h"

namespace {

const wchar_t kCaption[] = L"ねむ鈴";
const wchar_t kAboutCaption[] = L"KIRNAVO ねむ鈴 のバージョン情報";
const wchar_t kAboutButton[] = L"About ...";
const wchar_t kNoPrefix[] = L"いいえ"; // both dialogs: "いいえ(&N)"
constexpr DWORD kTimeout = 20000;
// The size budget of cmake/SizeBudget.cmake, which the PE check holds too.
constexpr LONGLONG kTargetBytes = NEMUSUZU_SIZE_BUDGET;

double g_ticksPerMs = 0;

double NowMs()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / g_ticksPerMs;
}

struct Search {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    if (std::wcscmp(text, s->title) != 0) return TRUE;
    s->found = window;
    return FALSE;
}

// A child's button whose text starts with prefix, or null.
HWND ButtonStartingWith(HWND dialog, const wchar_t* prefix)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[128] = {}, cls[32] = {};
        GetClassNameW(child, cls, 32);
        GetWindowTextW(child, text, 128);
        if (_wcsicmp(cls, L"Button") == 0 && std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0) return child;
    }
    return nullptr;
}

// One started program; a child that a failed measurement leaves behind is ended here.
class Child {
public:
    explicit Child(const std::wstring& path, const std::wstring& arguments = L"")
    {
        std::wstring line = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = NowMs();
        PROCESS_INFORMATION info{};
        if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            child_ = OwnedProcess(info);
        else
            std::printf("  cannot start %ls (error %lu)\n", path.c_str(), GetLastError());
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (child_.process && WaitForSingleObject(child_.process.Get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(child_.process.Get(), 255);
            WaitForSingleObject(child_.process.Get(), 5000);
        }
    }

    bool Started() const { return static_cast<bool>(child_.process); }
    double StartedMs() const { return started_; }
    HANDLE Process() const { return child_.process.Get(); }

    // Milliseconds from the start to the exit, or a negative value on timeout.
    double WaitForExit()
    {
        if (!Started() || WaitForSingleObject(child_.process.Get(), kTimeout) != WAIT_OBJECT_0) return -1;
        return NowMs() - started_;
    }

    HWND VisibleWindow(const wchar_t* title) const
    {
        Search s{child_.processId, title, nullptr};
        EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&s));
        return s.found;
    }

    // Polls every millisecond: a sleeping driver leaves the cores to the child
    // and to the Wine server that both of them talk to.
    HWND WaitForWindow(const wchar_t* title, double* seenMs) const
    {
        const double deadline = NowMs() + kTimeout;
        while (Started() && NowMs() < deadline) {
            if (HWND w = VisibleWindow(title)) {
                *seenMs = NowMs();
                return w;
            }
            if (WaitForSingleObject(child_.process.Get(), 1) != WAIT_TIMEOUT) break;
        }
        return nullptr;
    }

    bool WaitWhileVisible(const wchar_t* title) const
    {
        const double deadline = NowMs() + kTimeout;
        while (VisibleWindow(title))
            if (NowMs() > deadline || WaitForSingleObject(child_.process.Get(), 5) != WAIT_TIMEOUT) return false;
        return true;
    }

    // Answers No (or closes the dialog) and waits for the end.
    bool AnswerNo(HWND dialog)
    {
        if (HWND no = ButtonStartingWith(dialog, kNoPrefix))
            PostMessageW(no, BM_CLICK, 0, 0);
        else
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        return WaitForExit() >= 0;
    }

private:
    OwnedProcess child_;
    double started_ = 0;
};

struct Samples {
    std::vector<double> product, minimal;
    // Nemusuzu over minimal within each run: drift slower than one run cancels out.
    std::vector<double> ratios;

    // Keeps this run's ratio when both sides of it were measured.
    void PairRun(size_t productBefore, size_t minimalBefore)
    {
        if (product.size() > productBefore && minimal.size() > minimalBefore)
            ratios.push_back(product.back() / minimal.back());
    }
};

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Paths {
    // styled: the MessageBoxW program with Nemusuzu's manifest, so it loads
    // the same common controls (visual styles) and is aware of the resolution.
    std::wstring product, logoff, ask, styled;
};

struct Results {
    Samples force, asking, peak, working;
    // Nemusuzu's asking and peak working set beside the styled MessageBoxW
    // program's, run by run: both load common controls 6 and its theme.
    Samples styled, styledPeak;
    std::vector<double> about;
    int failures = 0;
};

void Fail(Results& r, const char* what)
{
    std::printf("  failed: %s\n", what);
    ++r.failures;
}

void MeasureForce(const Paths& p, bool product, Results& r)
{
    Child child(product ? p.product : p.logoff, product ? L"/f" : L"");
    const double ms = child.WaitForExit();
    if (ms < 0) return Fail(r, product ? "Nemusuzu.exe /f did not end" : "the ExitWindowsEx program did not end");
    (product ? r.force.product : r.force.minimal).push_back(ms);
}

// The peak working set (and the present one, where asked) in KB, once the
// program's dialog has painted and settled.
bool ReadMemory(const Child& child, std::vector<double>& peak, std::vector<double>* working)
{
    WaitForInputIdle(child.Process(), 5000);
    Sleep(300);
    PROCESS_MEMORY_COUNTERS m{};
    m.cb = sizeof m;
    if (!GetProcessMemoryInfo(child.Process(), &m, sizeof m)) return false;
    peak.push_back(m.PeakWorkingSetSize / 1024.0);
    if (working) working->push_back(m.WorkingSetSize / 1024.0);
    return true;
}

// Start to the question, the memory while it is shown, and for Nemusuzu the
// About box; then No.
void MeasureAsking(const Paths& p, bool product, Results& r)
{
    Child child(product ? p.product : p.ask);
    double seen = 0;
    HWND dialog = child.WaitForWindow(kCaption, &seen);
    if (!dialog) return Fail(r, product ? "no confirmation dialog" : "no message box");
    (product ? r.asking.product : r.asking.minimal).push_back(seen - child.StartedMs());

    if (!ReadMemory(child, product ? r.peak.product : r.peak.minimal,
                    product ? &r.working.product : &r.working.minimal))
        Fail(r, "GetProcessMemoryInfo");

    if (product) {
        HWND button = FindWindowExW(dialog, nullptr, L"Button", kAboutButton);
        if (!button) return Fail(r, "no About ... button");
        const double pressed = NowMs();
        PostMessageW(button, BM_CLICK, 0, 0);
        HWND about = child.WaitForWindow(kAboutCaption, &seen);
        if (!about) return Fail(r, "no About box");
        r.about.push_back(seen - pressed);
        PostMessageW(about, WM_CLOSE, 0, 0);
        if (!child.WaitWhileVisible(kAboutCaption)) return Fail(r, "the About box did not close");
        dialog = child.WaitForWindow(kCaption, &seen);
        if (!dialog) return Fail(r, "no question after the About box");
    }
    if (!child.AnswerNo(dialog)) Fail(r, "the program did not end after No");
}

// Start to the styled message box, then No.
void MeasureStyledAsking(const Paths& p, Results& r)
{
    Child child(p.styled);
    double seen = 0;
    HWND dialog = child.WaitForWindow(kCaption, &seen);
    if (!dialog) return Fail(r, "no styled message box");
    r.styled.minimal.push_back(seen - child.StartedMs());
    if (!ReadMemory(child, r.styledPeak.minimal, nullptr)) Fail(r, "GetProcessMemoryInfo of the styled box");
    if (!child.AnswerNo(dialog)) Fail(r, "the styled message box program did not end after No");
}

LONGLONG FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void Row(const char* figure, double product, double minimal, const char* target, double limit)
{
    const double ratio = minimal > 0 ? product / minimal : 0;
    std::printf("%-40s %12.1f %12.1f %7.3f  %-12s %s\n", figure, product, minimal, ratio, target,
                limit > 0 ? (ratio <= limit ? "yes" : "no") : "-");
}

void Spread(const char* figure, const std::vector<double>& v)
{
    if (v.empty()) return;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    std::printf("  %-38s %zu samples, %.1f .. %.1f\n", figure, v.size(), *lo, *hi);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 6) {
        std::printf("usage: bench_driver NEMUSUZU.exe MINIMAL_LOGOFF.exe MINIMAL_ASK.exe STYLED_ASK.exe RUNS\n");
        return 2;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_ticksPerMs = static_cast<double>(frequency.QuadPart) / 1000.0;
    const Paths p{argv[1], argv[2], argv[3], argv[4]};
    const int runs = std::max(1, _wtoi(argv[5]));

    // One round that is not counted: the first start of each program pays for
    // the file cache and Wine's own first-use work.
    Results warm;
    MeasureForce(p, true, warm);
    MeasureForce(p, false, warm);
    MeasureAsking(p, true, warm);
    MeasureAsking(p, false, warm);
    MeasureStyledAsking(p, warm);

    Results r;
    r.failures = warm.failures;
    for (int run = 0; run < runs; ++run) {
        // Every other run the minimal program goes first, so drift hits both.
        const bool productFirst = run % 2 == 0;
        size_t product = r.force.product.size(), minimal = r.force.minimal.size();
        for (bool first : {productFirst, !productFirst}) MeasureForce(p, first, r);
        r.force.PairRun(product, minimal);
        product = r.asking.product.size(), minimal = r.asking.minimal.size();
        for (bool first : {productFirst, !productFirst}) MeasureAsking(p, first, r);
        r.asking.PairRun(product, minimal);
        // The styled program third: this run's Nemusuzu figure pairs with it.
        const size_t styledProduct = r.styled.product.size(), styledMinimal = r.styled.minimal.size();
        const size_t peakProduct = r.styledPeak.product.size(), peakMinimal = r.styledPeak.minimal.size();
        if (r.asking.product.size() > product) r.styled.product.push_back(r.asking.product.back());
        if (r.peak.product.size() > peakProduct) r.styledPeak.product.push_back(r.peak.product.back());
        MeasureStyledAsking(p, r);
        r.styled.PairRun(styledProduct, styledMinimal);
        r.styledPeak.PairRun(peakProduct, peakMinimal);
        std::printf("  run %d of %d done\n", run + 1, runs);
        std::fflush(stdout);
    }

    const double askingProduct = Median(r.asking.product);
    const LONGLONG size = FileSize(p.product), logoffSize = FileSize(p.logoff), askSize = FileSize(p.ask);
    std::printf("\n%-40s %12s %12s %7s  %-12s %s\n", "figure", "Nemusuzu", "minimal", "ratio", "target", "met");
    Row("force path: start to exit (ms)", Median(r.force.product), Median(r.force.minimal), "<= 1.05", 1.05);
    Row("asking: start to dialog visible (ms)", askingProduct, Median(r.asking.minimal), "<= 1.15", 1.15);
    Row("asking, beside the styled message box", Median(r.styled.product), Median(r.styled.minimal), "<= 1.05",
        1.05);
    Row("About: press to About box visible (ms)", Median(r.about), askingProduct, "<= 1.15", 1.15);
    Row("memory: peak working set (KB)", Median(r.peak.product), Median(r.peak.minimal), "<= 1.25", 1.25);
    Row("memory: peak, beside the styled box (KB)", Median(r.styledPeak.product), Median(r.styledPeak.minimal),
        "<= 1.05", 1.05);
    Row("memory: working set (KB)", Median(r.working.product), Median(r.working.minimal), "-", 0);
    char target[32];
    std::snprintf(target, sizeof target, "<= %lld B", kTargetBytes);
    std::printf("%-40s %12lld %12lld %7.3f  %-12s %s\n", "size vs ExitWindowsEx program (bytes)", size, logoffSize,
                logoffSize ? static_cast<double>(size) / logoffSize : 0, target, size <= kTargetBytes ? "yes" : "no");
    std::printf("%-40s %12lld %12lld %7.3f  %-12s %s\n", "size vs MessageBoxW program (bytes)", size, askSize,
                askSize ? static_cast<double>(size) / askSize : 0, target, size <= kTargetBytes ? "yes" : "no");
    std::printf("\nminimal programs: ExitWindowsEx only (force path), MessageBoxW with the same question\n"
                "(asking, memory); the styled message box is that program with Nemusuzu's manifest\n"
                "(common controls 6, resolution aware); the About row compares with Nemusuzu's own\n"
                "asking median.\n"
                "Nemusuzu.exe %.1f KB, ExitWindowsEx program %.1f KB, MessageBoxW program %.1f KB\n",
                size / 1024.0, logoffSize / 1024.0, askSize / 1024.0);
    std::printf("\nspread (min .. max):\n");
    Spread("force, Nemusuzu (ms)", r.force.product);
    Spread("force, minimal (ms)", r.force.minimal);
    Spread("asking, Nemusuzu (ms)", r.asking.product);
    Spread("asking, minimal (ms)", r.asking.minimal);
    Spread("asking, styled message box (ms)", r.styled.minimal);
    Spread("About (ms)", r.about);
    Spread("peak working set, Nemusuzu (KB)", r.peak.product);
    Spread("peak working set, minimal (KB)", r.peak.minimal);
    Spread("peak working set, styled box (KB)", r.styledPeak.minimal);
    std::printf("median of the per-run ratios: force path %.3f, asking %.3f, asking beside the styled box %.3f,\n"
                "  peak working set beside the styled box %.3f\n",
                Median(r.force.ratios), Median(r.asking.ratios), Median(r.styled.ratios), Median(r.styledPeak.ratios));
    std::printf("runs: %d (medians), failures: %d\n", runs, r.failures);
    return r.failures ? 1 : 0;
}
