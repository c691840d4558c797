// Fuzzes the setup program's command-line reader with arbitrary lines: each
// two bytes of the input are one UTF-16 code unit, the program's name first,
// as GetCommandLineW gives the line.
//
// Whatever the line, the reader answers one of two ways:
//   refused: nothing handed over (no folder, no log, no desktop choice), and
//     silent only if the line holds "/S" or "/s";
//   taken: the folder and the log hold no quote, no '/', no control
//     character, each stands in the line as written (the folder after
//     "/D="), the log is a full path to a file, its folder a part of it, and
//     silent only if the line holds "/S" or "/s".
// A line longer than the longest text is always refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include "SetupCommandLine.h"

namespace {

constexpr std::size_t kLongest = 200;

void Fail(const char* what)
{
    std::fprintf(stderr, "setup command line: %s\n", what);
    std::abort();
}

bool HoldsForeign(std::wstring_view path)
{
    for (wchar_t c : path)
        if (c == L'"' || c == L'/' || c < 0x20) return true;
    return false;
}

bool SaysSilent(std::wstring_view line)
{
    return line.find(L"/S") != std::wstring_view::npos || line.find(L"/s") != std::wstring_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::wstring line;
    for (std::size_t i = 0; i + 1 < size; i += 2) line.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    const auto read = setup_front::ReadSetupCommandLine(line, kLongest);
    if (read.silent && !SaysSilent(line)) Fail("silent without /S on the line");
    if (line.size() > kLongest && read.refusal != setup_front::Refusal::LineTooLong) Fail("a long line taken");
    if (read.refusal != setup_front::Refusal::None) {
        if (!read.folder.empty() || !read.log.empty() || read.desktop != setup_front::DesktopChoice::Unchosen)
            Fail("a refused line handed something over");
        return 0;
    }
    if (HoldsForeign(read.folder) || HoldsForeign(read.log)) Fail("a path with a quote, a slash or a control character");
    if (!read.folder.empty() && line.find(L"/D=" + read.folder) == std::wstring::npos) Fail("a folder not in the line");
    if (!read.log.empty()) {
        if (line.find(read.log) == std::wstring::npos) Fail("a log not in the line");
        const bool drive = read.log.size() > 3 && read.log[1] == L':' && read.log[2] == L'\\';
        const bool share = read.log.starts_with(L"\\\\") && read.log.find(L'\\', 2) != std::wstring::npos;
        if (!(drive || share) || read.log.back() == L'\\') Fail("a log that is no full path to a file");
        const std::wstring folder = setup_front::LogFolder(read.log);
        if (folder.empty() || !read.log.starts_with(folder))
            Fail("the log's folder is not a part of it");
    }
    return 0;
}
