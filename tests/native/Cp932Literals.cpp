// Copies a UTF-8 C++ source and writes every non-ASCII character of its
// narrow string and character literals as octal escapes of its code page
// 932 bytes: what the cross compiler's -fexec-charset=CP932 makes of them,
// for clang, which has no such option. The conversion is the C library's
// iconv, as in the cross compiler. Comments keep their UTF-8; non-ASCII
// anywhere else (wide, UTF or raw literals, names) is refused, since no
// escape would give the cross compiler's bytes there.
//
//   cp932-literals INPUT OUTPUT
#include <iconv.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string ToCp932(std::string_view utf8)
{
    const iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        throw std::runtime_error("not convertible to code page 932: " + std::string(utf8));
    out.resize(out.size() - outLeft);
    return out;
}

// Three digits always, so a following digit never joins the escape.
std::string OctalEscapes(std::string_view bytes)
{
    std::string out;
    for (const unsigned char b : bytes) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", b);
        out += escape;
    }
    return out;
}

class Converter {
public:
    explicit Converter(std::string_view text) : s_(text) {}

    std::string Run()
    {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (s_.substr(pos_, 2) == "//") CopyUntil("\n");
            else if (s_.substr(pos_, 2) == "/*") CopyUntil("*/");
            else if (c == '"' || c == '\'') Literal(c);
            else if (!IsAscii(c)) Fail("non-ASCII outside a narrow literal or comment");
            else Take();
        }
        return out_;
    }

private:
    void Take() { out_ += s_[pos_++]; }

    // Copies up to and including `end` (or the rest), non-ASCII included.
    void CopyUntil(std::string_view end)
    {
        const std::size_t stop = s_.find(end, pos_ + 2);
        const std::size_t next = stop == std::string_view::npos ? s_.size() : stop + end.size();
        out_.append(s_.substr(pos_, next - pos_));
        pos_ = next;
    }

    // The letters written right before the quote: an encoding or raw prefix,
    // the end of a number (digit separator) or nothing.
    std::string_view Prefix() const
    {
        std::size_t start = pos_;
        while (start > 0 && IsNameChar(s_[start - 1])) --start;
        return s_.substr(start, pos_ - start);
    }

    void Literal(char quote)
    {
        const std::string_view prefix = Prefix();
        const bool narrow = prefix.empty();
        if (quote == '\'' && !narrow && prefix != "L" && prefix != "u" && prefix != "U" && prefix != "u8") {
            Take(); // a digit separator
            return;
        }
        if (!narrow && prefix.back() == 'R') return RawString();
        Take();
        while (pos_ < s_.size() && s_[pos_] != quote) {
            if (s_[pos_] == '\n') Fail("unterminated literal");
            if (s_[pos_] == '\\') {
                Take();
                if (pos_ < s_.size() && !IsAscii(s_[pos_])) Fail("escaped non-ASCII character");
                if (pos_ < s_.size()) Take();
                continue;
            }
            if (IsAscii(s_[pos_])) {
                Take();
                continue;
            }
            if (!narrow) Fail("non-ASCII in a wide or UTF literal");
            std::size_t end = pos_;
            while (end < s_.size() && !IsAscii(s_[end])) ++end;
            out_ += OctalEscapes(ToCp932(s_.substr(pos_, end - pos_)));
            pos_ = end;
        }
        if (pos_ < s_.size()) Take();
    }

    void RawString()
    {
        const std::size_t open = s_.find('(', pos_);
        if (open == std::string_view::npos) Fail("raw string without (");
        const std::string close = ")" + std::string(s_.substr(pos_ + 1, open - pos_ - 1)) + "\"";
        const std::size_t stop = s_.find(close, open);
        if (stop == std::string_view::npos) Fail("unterminated raw string");
        const std::size_t next = stop + close.size();
        for (std::size_t i = pos_; i < next; ++i)
            if (!IsAscii(s_[i])) Fail("non-ASCII in a raw string");
        out_.append(s_.substr(pos_, next - pos_));
        pos_ = next;
    }

    [[noreturn]] void Fail(const char* what) const
    {
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
        throw std::runtime_error("line " + std::to_string(line) + ": " + what);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::string out_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        // Diagnostics and test reports name the real source.
        std::string out = "#line 1 \"" + std::string(argv[1]) + "\"\n" + Converter(text).Run();
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        file << out;
        if (!file.flush()) throw std::runtime_error("cannot write " + std::string(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
