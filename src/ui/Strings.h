#pragma once
// String lists: lines of code page 932 text, each with an attached object
// that the list does not own.
#include <vector>
#include "Classes.h"
#include "Exception.h"

// Raised when an assignment cannot be made, e.g. from no list at all.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    virtual const AnsiString& Strings(int index) const = 0;
    virtual TObject* Objects(int index) const = 0;
    virtual int AddObject(const AnsiString& line, TObject* object) = 0;
    virtual void Clear() = 0;

    int Add(const AnsiString& line) { return AddObject(line, nullptr); }
    // Every line followed by CR LF.
    AnsiString Text() const;
    // Replaces the lines (and their objects) by copies of `source`'s.
    virtual void Assign(const TStrings* source);
};

class TStringList : public TStrings {
public:
    int Count() const override { return static_cast<int>(lines_.size()); }
    const AnsiString& Strings(int index) const override { return lines_.at(static_cast<std::size_t>(index)).text; }
    TObject* Objects(int index) const override { return lines_.at(static_cast<std::size_t>(index)).object; }
    int AddObject(const AnsiString& line, TObject* object) override;
    void Clear() override { lines_.clear(); }

private:
    struct Line {
        AnsiString text;
        TObject* object;
    };
    std::vector<Line> lines_;
};
