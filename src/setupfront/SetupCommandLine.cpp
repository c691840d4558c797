#include "SetupCommandLine.h"

namespace setup_front {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameLetters(std::wstring_view text, std::wstring_view upper)
{
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Upper(text[i]) != upper[i]) return false;
    return true;
}

bool StartsWithLetters(std::wstring_view text, std::wstring_view upper)
{
    return text.size() >= upper.size() && SameLetters(text.substr(0, upper.size()), upper);
}

// The arguments after the program's name, which is quoted or ends at a blank.
std::wstring_view ArgumentsOf(std::wstring_view line)
{
    size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        const size_t close = line.find(L'"', 1);
        at = close == std::wstring_view::npos ? line.size() : close + 1;
    }
    while (at < line.size() && !IsBlank(line[at])) ++at;
    return line.substr(at);
}

// Quotes, control characters (a tab among them) and forward slashes have no
// place in a path given here: each means that the caller meant something
// else, a switch run into the path (`/D=C:\Tools\a<TAB>/S`) among them.
bool HoldsForeignCharacters(std::wstring_view path)
{
    for (wchar_t c : path)
        if (c == L'"' || c == L'/' || c < 0x20) return true;
    return false;
}

// \\server\share\... with a server and a share.
bool IsOnAShare(std::wstring_view path)
{
    if (!path.starts_with(L"\\\\")) return false;
    const size_t server = path.find(L'\\', 2);
    if (server == std::wstring_view::npos || server == 2) return false;
    const size_t share = path.find(L'\\', server + 1);
    return share != std::wstring_view::npos && share > server + 1;
}

// X:\... or \\server\share\..., and a file, not a folder.
bool IsFullFilePath(std::wstring_view path)
{
    const bool drive = path.size() > 3 && Upper(path[0]) >= L'A' && Upper(path[0]) <= L'Z' && path[1] == L':' &&
                       path[2] == L'\\';
    return (drive || IsOnAShare(path)) && path.back() != L'\\' && !HoldsForeignCharacters(path);
}

class Reader {
public:
    explicit Reader(std::wstring_view arguments) : rest_(arguments) {}

    void ReadInto(SetupChoices& choices)
    {
        for (;;) {
            while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
            if (rest_.empty() || choices.refusal != Refusal::None) return;
            if (rest_.starts_with(L"/D=")) {
                ReadFolder(choices);
                return;
            }
            if (StartsWithLetters(rest_, L"/LOG=\"")) {
                ReadQuotedLog(choices);
                continue;
            }
            const size_t end = FindBlank();
            const std::wstring_view word = rest_.substr(0, end);
            rest_.remove_prefix(end);
            if (word == L"/S" || word == L"/s")
                silentSwitch_ = true;
            else if (SameLetters(word, L"/DESKTOP"))
                Choose(choices, DesktopChoice::Make);
            else if (SameLetters(word, L"/NODESKTOP"))
                Choose(choices, DesktopChoice::Remove);
            else if (StartsWithLetters(word, L"/LOG="))
                TakeLog(choices, word.substr(5));
            else
                choices.refusal = Refusal::UnknownSwitch;
        }
    }

    bool SilentSwitch() const { return silentSwitch_; }

private:
    size_t FindBlank() const
    {
        size_t end = 0;
        while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
        return end;
    }

    // The rest of the line, less the blanks at its end.
    void ReadFolder(SetupChoices& choices)
    {
        std::wstring_view folder = rest_.substr(3);
        while (!folder.empty() && IsBlank(folder.back())) folder.remove_suffix(1);
        if (folder.empty() || HoldsForeignCharacters(folder))
            choices.refusal = Refusal::FolderSwitch;
        else
            choices.folder = folder;
    }

    // /LOG="...": its closing quote, then a blank or the end.
    void ReadQuotedLog(SetupChoices& choices)
    {
        const size_t close = rest_.find(L'"', 6);
        if (close == std::wstring_view::npos || (close + 1 < rest_.size() && !IsBlank(rest_[close + 1]))) {
            choices.refusal = Refusal::LogSwitch;
            return;
        }
        const std::wstring_view log = rest_.substr(6, close - 6);
        rest_.remove_prefix(close + 1);
        TakeLog(choices, log);
    }

    void TakeLog(SetupChoices& choices, std::wstring_view log)
    {
        if (!choices.log.empty())
            choices.refusal = Refusal::UnknownSwitch;
        else if (!IsFullFilePath(log))
            choices.refusal = Refusal::LogSwitch;
        else
            choices.log = log;
    }

    // The same switch twice says the same; the two contrary ones, nothing.
    static void Choose(SetupChoices& choices, DesktopChoice desktop)
    {
        if (choices.desktop != DesktopChoice::Unchosen && choices.desktop != desktop)
            choices.refusal = Refusal::UnknownSwitch;
        else
            choices.desktop = desktop;
    }

    std::wstring_view rest_;
    bool silentSwitch_ = false;
};

}  // namespace

SetupChoices ReadSetupCommandLine(std::wstring_view line, size_t longest)
{
    const std::wstring_view arguments = ArgumentsOf(line);
    SetupChoices choices;
    Reader reader(arguments);
    if (line.size() > longest)
        choices.refusal = Refusal::LineTooLong;
    else
        reader.ReadInto(choices);
    if (choices.refusal != Refusal::None) return Refused(line, choices.refusal);
    choices.silent = reader.SilentSwitch();
    return choices;
}

SetupChoices Refused(std::wstring_view line, Refusal why)
{
    // A window that nobody is there to close would keep a deployment tool
    // waiting for ever.
    const std::wstring_view arguments = ArgumentsOf(line);
    SetupChoices refused;
    refused.refusal = why;
    refused.silent = arguments.find(L"/S") != std::wstring_view::npos ||
                     arguments.find(L"/s") != std::wstring_view::npos;
    return refused;
}

std::wstring LogFolder(std::wstring_view log)
{
    const size_t last = log.find_last_of(L'\\');
    if (last == std::wstring_view::npos) return {};
    std::wstring folder(log.substr(0, last));
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

}  // namespace setup_front
