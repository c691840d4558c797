#pragma once
#include <exception>
#include "AnsiString.h"

// Text of the report for an error that escaped the program body: module,
// address, class and message. An error from outside the Exception family
// keeps its own class name; it records no address, so that shows as 0.
AnsiString LastResortText(const std::exception& error, std::string_view moduleName);
// Shows that report in a stop-icon message box.
void ShowLastResortReport(const std::exception& error) noexcept;
// A stop-icon box that needs no memory, for when a report cannot be made.
void ShowBareErrorBox() noexcept;
// Stands for an error from outside the standard family (thrown as anything).
const std::exception& UnknownError() noexcept;
