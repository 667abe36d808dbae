// The built UpdateApp.exe's command line: a malformed one ends at once with the code that names
// what is wrong; a well-formed one goes on to the policy (here: updates turned off). Silent
// either way. The feed and the network: tests/update.
#include "ProgramRun.h"
#include "UpdatePolicyOverride.h"
#include <gtest/gtest.h>

namespace e2e {
namespace {

struct UpdaterCase {
    const char* arguments;
    DWORD exitCode;
};

constexpr DWORD kPolicyDisabled = 10;

const UpdaterCase kUpdaterCases[] = {
    {R"("Quorvex" "68" "4.5.0")", kPolicyDisabled},
    {"Quorvex 68 4.5.0", kPolicyDisabled},
    {"", 2},
    {R"("Quorvex" "68")", 2},
    {R"("Quorvex" "68" "4.5.0" "-tray")", 2},
    {R"(/install "C:\x" "C:\y.exe" "4.5.1")", 2},
    {R"("" "68" "4.5.0")", 3},
    {R"("Quorvex" "6 8" "4.5.0")", 4},
    {R"("Quorvex" "68" "4.5.x")", 5},
    {R"("Quorvex" "68" "4")", 5},
};

TEST(UpdateApp, AnswersEachCommandLineWithItsExitCodeAndShowsNothing)
{
    UpdatePolicyOverride policy;
    ASSERT_TRUE(policy.SetDisabled(1));
    for (const UpdaterCase& c : kUpdaterCases) {
        SCOPED_TRACE(c.arguments);
        ProgramRun run(BuildBinFolder(), {.arguments = c.arguments, .program = "UpdateApp.exe"});
        ASSERT_TRUE(run.Started());
        DWORD exitCode = 0;
        bool windowSeen = false;
        ASSERT_TRUE(run.WaitForExitWatchingWindows(&exitCode, &windowSeen));
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_FALSE(windowSeen);
    }
}

} // namespace
} // namespace e2e
