/*
 * Turns a class reference into text, testing for the empty one before dereferencing.
 */
#include "KRNClass.h"

AnsiString TClass::Name() const
{
    return type_ ? ClassNameOf(*type_) : AnsiString();
}
