#pragma once
// Class names read from the type names the compiler records, for reports.
//
// How a class gets the name that reports show:
// - Exception (the run-time root) names itself by hand: ClassName() returns
//   a literal; a class derived from it directly overrides that by hand too;
// - the EKException family derives through EKExceptionOf, whose ClassName()
//   comes from this reader: a new descendant writes no name of its own;
// - any other error (std::bad_alloc, a library's class) is named by this
//   reader from its type, in the last-resort report.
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
