/*
 * Checks the start and end of program units and the text of the last-resort error report. The unit
 * functions append to one shared log, so a single string shows which of them ran and in what
 * order; each test clears it first. The report tests compare whole texts, for the program's own
 * exception class and for library classes.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <string>
#include "Exception.h"
#include "LastResort.h"
#include "Units.h"

namespace {
std::string gLog;
void InitA() { gLog += "+A"; }
void FinalA() { gLog += "-A"; }
void InitB() { gLog += "+B"; }
void FinalB() { gLog += "-B"; }
void InitFails() { throw std::runtime_error("start failed"); }
void FinalNever() { gLog += "-X"; }
} // namespace

TEST(Units, EndInReverseOrderOnceOnly)
{
    static constexpr UnitEntry units[] = {{"A", InitA, FinalA}, {"B", InitB, FinalB}};
    gLog.clear();
    InitializeUnits(units);
    FinalizeUnits();
    // The second call finds nothing left to end and must add nothing to the log.
    FinalizeUnits();
    EXPECT_EQ(gLog, "+A+B-B-A");
}

TEST(Units, FailedStartEndsOnlyTheStartedOnes)
{
    // The middle unit fails, so it is not ended itself and B is never started: the log stays at
    // "+A" until the finalizing adds "-A".
    static constexpr UnitEntry units[] = {{"A", InitA, FinalA}, {"X", InitFails, FinalNever}, {"B", InitB, FinalB}};
    gLog.clear();
    EXPECT_THROW(InitializeUnits(units), std::runtime_error);
    FinalizeUnits();
    EXPECT_EQ(gLog, "+A-A");
}

TEST(LastResort, ReportNamesClassModuleAddressAndMessage)
{
    const Exception error("壊れました");
    char address[16];
    // Eight upper-case hex digits with leading zeros; with the final NUL they need 9 of the 16
    // characters.
    std::snprintf(address, sizeof address, "%08lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(error.Address())));
    EXPECT_NE(error.Address(), nullptr);
    EXPECT_EQ(LastResortText(error, "Nemusuzu.exe"),
              AnsiString("モジュール 'Nemusuzu.exe' のアドレス ") + address + " で例外 Exception が発生しました。\r\n壊れました");
}

// Errors from outside the family are named by their own class, not wrapped.
TEST(LastResort, ReportNamesTheLibrarysOwnClasses)
{
    struct Case {
        // Holds errors of different classes in one table; throwing them again keeps their dynamic
        // type, which the report names.
        std::exception_ptr error;
        const char* shown;
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::bad_alloc()), "例外 bad_alloc が発生しました。\r\nstd::bad_alloc"},
        {std::make_exception_ptr(std::bad_cast()), "例外 bad_cast が発生しました。\r\nstd::bad_cast"},
    };
    for (const Case& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            // These errors carry no address of their own, so the report shows eight zeros.
            EXPECT_EQ(LastResortText(error, "Nemusuzu.exe"),
                      AnsiString("モジュール 'Nemusuzu.exe' のアドレス 00000000 で") + c.shown);
        }
    }
}
