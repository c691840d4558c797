/*
 * Joins lines into one text and copies lists line by line; attached objects are shared, not
 * duplicated.
 */
#include "Strings.h"

AnsiString TStrings::Text() const
{
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        text += Strings(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::Assign(const TStrings* source)
{
    if (!source) throw EConvertError("nil を TStringList に代入できません");
    // Clear would otherwise empty the source before it is read.
    if (source == this) return;
    Clear();
    for (int i = 0; i < source->Count(); ++i) AddObject(source->Strings(i), source->Objects(i));
}

int TStringList::AddObject(const AnsiString& line, TObject* object)
{
    lines_.push_back({line, object});
    // The new line's index, 0 for the first.
    return Count() - 1;
}
