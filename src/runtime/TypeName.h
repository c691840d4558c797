#pragma once
// Class names read from the type names the compiler records, for reports.
#include <string_view>
#include <typeinfo>
#include "AnsiString.h"

// The class's name as written in its declaration, without namespaces:
// what a report about an object of that class shows.
AnsiString ClassNameOf(const std::type_info& type);
// A type name as the compiler mangles it, written out as in source
// ("N2ns3BoxIiEE" gives "ns::Box<int>"); the mangled name itself where the
// reader does not know the form.
AnsiString DemangledTypeName(std::string_view mangled);
