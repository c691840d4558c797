#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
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
    FinalizeUnits();
    EXPECT_EQ(gLog, "+A+B-B-A");
}

TEST(Units, FailedStartEndsOnlyTheStartedOnes)
{
    static constexpr UnitEntry units[] = {{"A", InitA, FinalA}, {"X", InitFails, FinalNever}, {"B", InitB, FinalB}};
    gLog.clear();
    EXPECT_THROW(InitializeUnits(units), std::runtime_error);
    FinalizeUnits();
    EXPECT_EQ(gLog, "+A-A");
}

TEST(LastResort, ReportNamesClassModuleAddressAndMessage)
{
    const Exception error("壊れました");
    const AnsiString text = LastResortText(error, "Nemusuzu.exe");
    EXPECT_NE(text.find("Exception"), AnsiString::npos);
    EXPECT_NE(text.find("Nemusuzu.exe"), AnsiString::npos);
    EXPECT_NE(text.find("壊れました"), AnsiString::npos);
    char address[16];
    std::snprintf(address, sizeof address, "%08lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(error.Address())));
    EXPECT_NE(text.find(address), AnsiString::npos);
    EXPECT_NE(error.Address(), nullptr);
}
