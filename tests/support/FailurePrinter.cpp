/*
 * Swaps GoogleTest's default result printer for a wrapper that words failures and skips itself and
 * leaves the rest of the output to the original.
 */
#include "FailurePrinter.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

namespace {

// Sits in front of the listener it owns and passes each event on, except single test results,
// which it prints without forwarding so that none appears twice.
class FailurePrinter : public ::testing::TestEventListener {
public:
    explicit FailurePrinter(::testing::TestEventListener* inner) : inner_(inner) {}

    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.type() == ::testing::TestPartResult::kSuccess) return;
        // GoogleTest gives a null file name when a result has no known source position, and printf
        // must not get that for %s.
        std::printf("%s:%d: %s\n%s\n", result.file_name() ? result.file_name() : "unknown file",
                    result.line_number(), result.skipped() ? "Skipped" : "Failure", result.message());
        // Pushes the text out at once, so it isn't lost in the buffer if the test then crashes.
        std::fflush(stdout);
    }

    // Some of these events have empty default bodies in the base class, such as OnTestSuiteStart,
    // so dropping a forward would compile and silently lose that output.
    void OnTestProgramStart(const ::testing::UnitTest& u) override { inner_->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { inner_->OnTestIterationStart(u, i); }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { inner_->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { inner_->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const ::testing::TestSuite& s) override { inner_->OnTestSuiteStart(s); }
    void OnTestCaseStart(const ::testing::TestCase& s) override { inner_->OnTestCaseStart(s); }
    void OnTestStart(const ::testing::TestInfo& t) override { inner_->OnTestStart(t); }
    void OnTestDisabled(const ::testing::TestInfo& t) override { inner_->OnTestDisabled(t); }
    void OnTestEnd(const ::testing::TestInfo& t) override { inner_->OnTestEnd(t); }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override { inner_->OnTestSuiteEnd(s); }
    void OnTestCaseEnd(const ::testing::TestCase& s) override { inner_->OnTestCaseEnd(s); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { inner_->OnEnvironmentsTearDownStart(u); }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { inner_->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override { inner_->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { inner_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<::testing::TestEventListener> inner_;
};

} // namespace

void InstallFailurePrinter()
{
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // Release hands over ownership without deleting the printer, and Append gives the wrapper to
    // GoogleTest. Afterwards there is no default printer, so a second call does nothing.
    if (auto* printer = listeners.default_result_printer())
        listeners.Append(new FailurePrinter(listeners.Release(printer)));
}
