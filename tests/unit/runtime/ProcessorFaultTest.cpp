// A processor fault as the last-resort report names it: a class of the
// run-time library, the faulting instruction's address, a message.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "LastResort.h"
#include "ProcessorFault.h"

namespace {

// Fills an EXCEPTION_RECORD by hand for each row, passes it to RaiseProcessorFault and examines
// the C++ error it throws, so no real fault is needed. The caught error then goes through
// LastResortText, which checks the raising side and the wording of the report together. Rows
// differ only in code, parameters and expected texts; the instruction address is the same for all
// of them.
struct FaultCase {
    const char* name;
    DWORD code;
    std::vector<ULONG_PTR> parameters;
    const char* className;
    AnsiString message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class ProcessorFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProcessorFaultTest, BecomesAnErrorOfTheRunTimeLibraryAtTheFaultsAddress)
{
    const FaultCase& c = GetParam();
    EXCEPTION_RECORD record{};
    record.ExceptionCode = c.code;
    record.ExceptionAddress = reinterpret_cast<void*>(0x00401A2B);
    record.NumberParameters = static_cast<DWORD>(c.parameters.size());
    // The record's array holds EXCEPTION_MAXIMUM_PARAMETERS (15) values, so a row must not list
    // more. For an access violation the first value is the kind of access and the second the
    // address touched, which the message shows as eight hex digits: {0, 0x10} reads from 00000010.
    for (size_t i = 0; i < c.parameters.size(); ++i) record.ExceptionInformation[i] = c.parameters[i];

    try {
        RaiseProcessorFault(record);
        FAIL() << "nothing raised";
    } catch (const EExternal& error) {
        // The catch takes the base class by reference, so ClassName still has to give the class
        // actually thrown, such as EDivByZero.
        EXPECT_STREQ(error.ClassName(), c.className);
        EXPECT_EQ(error.ExceptionCode(), c.code);
        EXPECT_EQ(error.Message(), c.message);
        EXPECT_EQ(LastResortText(error, "Nemusuzu.exe"), "モジュール 'Nemusuzu.exe' のアドレス 00401A2B で例外 " +
                                                             AnsiString(c.className) + " が発生しました。\r\n" +
                                                             c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProcessorFaultTest,
    ::testing::Values(
        FaultCase{"Read", EXCEPTION_ACCESS_VIOLATION, {0, 0x10}, "EAccessViolation",
                  "アドレス 00000010 からの読み込みでアクセス違反が発生しました"},
        FaultCase{"Write", EXCEPTION_ACCESS_VIOLATION, {1, 0}, "EAccessViolation",
                  "アドレス 00000000 への書き込みでアクセス違反が発生しました"},
        FaultCase{"Execute", EXCEPTION_ACCESS_VIOLATION, {8, 0xDEADBEEF}, "EAccessViolation",
                  "アドレス DEADBEEF の実行でアクセス違反が発生しました"},
        // A record without its two parameters still names the fault.
        FaultCase{"AccessViolationWithoutDetails", EXCEPTION_ACCESS_VIOLATION, {}, "EAccessViolation",
                  "アクセス違反が発生しました"},
        FaultCase{"DivideByZero", EXCEPTION_INT_DIVIDE_BY_ZERO, {}, "EDivByZero", "0 で除算しました"},
        FaultCase{"Other", EXCEPTION_ILLEGAL_INSTRUCTION, {}, "EExternal", "外部例外 C000001D が発生しました"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
