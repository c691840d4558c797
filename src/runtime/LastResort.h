#pragma once
#include <exception>
#include "AnsiString.h"

class Exception;

// Text of the report for an error that escaped the program body.
AnsiString LastResortText(const Exception& error, std::string_view moduleName);
// Shows that report in a stop-icon message box.
void ShowLastResortReport(const std::exception& error) noexcept;
