// The whole offer from a running Quorvex: Quorvex starts the updater from its own folder, the
// user answers, and on Yes the updater ends Quorvex through its Exit command (which writes the
// profile file), runs the installer (a stand-in that records how it was started) silently into
// that folder, and starts Quorvex again; when the installer fails, the old Quorvex is started
// again and the user is told the installer's code.
#include "ProgramRun.h"
#include "Questions.h"
#include "StandInLog.h"
#include "TestSupport.h"
#include "UpdatePolicyOverride.h"
#include "UpdateRun.h"
#include "WindowQuery.h"
#include "res/resource.h"
#include <gtest/gtest.h>

namespace update {
namespace {

constexpr DWORD kRunMs = 30000;
constexpr char kQuestion[] = "Quorvex 4.5.1 is available. You have version 4.5.0.";

class UpdateInstallTest : public ::testing::Test, protected UpdateCase {
protected:
    void SetUp() override
    {
        Begin();
        if (HasFatalFailure()) return;
        // The program with the updater that trusts the tests' key.
        const std::string bin = e2e::BuildBinFolder();
        for (const char* name : {"Quorvex.exe", "Skinlet.dll", "skin.smf"})
            ASSERT_TRUE(::CopyFileA((bin + "\\" + name).c_str(), m_folder.File(name).c_str(), FALSE)) << name;
        ASSERT_TRUE(::CopyFileA((TestKeyUpdaterFolder() + "\\UpdateApp.exe").c_str(),
                                m_folder.File("UpdateApp.exe").c_str(), FALSE));
        const ServedInstaller installer = ServeStandInInstaller("InstallFromQuorvex.exe");
        const std::string feed = "product=Quorvex\nnumber=68\nversion=4.5.1\nurl=" + ServerAddress() + "/files/" +
                                 installer.name + "\nsize=" + std::to_string(installer.size) +
                                 "\nsha256=" + installer.sha256 + "\n";
        ASSERT_TRUE(e2e::WriteWholeFile(ServerFolder() + "\\InstallFromQuorvex.feed", feed));
        ASSERT_TRUE(m_state.SetFeedUrl(ServerAddress() + "/feed/InstallFromQuorvex.feed"));
    }

    void TearDown() override { End(); }

    // Answers Yes and waits for the Quorvex that the updater starts again; ends it with Exit.
    void AcceptAndExpectQuorvexAgain(e2e::ProgramRun& program)
    {
        ASSERT_NE(nullptr, program.WaitForMainWindow());
        ASSERT_TRUE(packaging::Answer(kQuestion, IDYES, kRunMs));
        HWND again = nullptr;
        ASSERT_TRUE(e2e::PollUntil([&] { return (again = e2e::FindOtherMainWindow(program.ProcessId())) != nullptr; }, kRunMs))
            << "Quorvex was not started again";
        EXPECT_TRUE(program.HasEnded()) << "the old Quorvex still runs";
        m_restarted = again;
    }

    void ExpectInstallerRanSilentlyIntoTheFolder() const
    {
        const auto starts = e2e::ReadStandInLog(m_log.Path());
        ASSERT_EQ(1u, starts.size());
        EXPECT_EQ("QuorvexSetup-4.5.1.exe", starts[0].program);
        EXPECT_EQ("/S /D=" + m_folder.Path(), e2e::ParametersOf(starts[0].commandLine));
    }

    void EndRestarted()
    {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(m_restarted, &processId);
        UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
        ::PostMessageA(m_restarted, WM_COMMAND, ID_EXIT, 0);
        ASSERT_TRUE(process);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.get(), kRunMs));
    }

    qvtest::TempFolder m_folder;
    HWND m_restarted = nullptr;
};

TEST_F(UpdateInstallTest, YesEndsQuorvexWithItsProfileInstallsAndStartsItAgain)
{
    e2e::ProgramRun program(m_folder.Path());
    AcceptAndExpectQuorvexAgain(program);
    ExpectInstallerRanSilentlyIntoTheFolder();
    EXPECT_TRUE(::GetFileAttributesA(m_folder.File("Quorvex.ini").c_str()) != INVALID_FILE_ATTRIBUTES)
        << "the old Quorvex did not end through its Exit command";
    EndRestarted();
}

TEST_F(UpdateInstallTest, FailingInstallerIsReportedWithItsCodeAndTheOldQuorvexRunsAgain)
{
    ::SetEnvironmentVariableA("QV_STANDIN_EXIT", "7");
    e2e::ProgramRun program(m_folder.Path());
    AcceptAndExpectQuorvexAgain(program);
    EXPECT_TRUE(packaging::Answer("could not be installed (the installer failed with code 7)", IDOK, kRunMs));
    ExpectInstallerRanSilentlyIntoTheFolder();
    EndRestarted();
}

TEST_F(UpdateInstallTest, QuorvexThatDoesNotEndIsReportedAndNothingIsInstalled)
{
    e2e::ProgramRun program(m_folder.Path());
    ASSERT_NE(nullptr, program.WaitForMainWindow());
    // A Quorvex that does not answer: its thread stopped once it has shown its window.
    UniqueKernelHandle thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, program.ThreadId()));
    ASSERT_TRUE(thread);
    ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(thread.get()));
    ASSERT_TRUE(packaging::Answer(kQuestion, IDYES, kRunMs));
    EXPECT_TRUE(packaging::Answer("Quorvex did not end, so Quorvex 4.5.1 was not installed.", IDOK, kRunMs));
    EXPECT_FALSE(program.HasEnded());
    EXPECT_FALSE(InstallerStarted());
    ::ResumeThread(thread.get());
}

TEST_F(UpdateInstallTest, NoLeavesQuorvexRunningAndIsNotAskedAgain)
{
    {
        e2e::ProgramRun program(m_folder.Path());
        ASSERT_NE(nullptr, program.WaitForMainWindow());
        ASSERT_TRUE(packaging::Answer(kQuestion, IDNO, kRunMs));
        EXPECT_TRUE(e2e::PollUntil([&] { return m_state.DeclinedVersion() == "4.5.1"; }, kRunMs));
        EXPECT_FALSE(program.HasEnded());
        EXPECT_TRUE(program.Finish());
    }
    // A day later, the same version is not asked about again.
    ASSERT_TRUE(m_state.SetLastCheck(e2e::UnixNow() - 2 * 86400));
    e2e::ProgramRun updater(m_folder.Path(), {.arguments = R"("Quorvex" "68" "4.5.0")", .program = "UpdateApp.exe"});
    DWORD exitCode = 0;
    bool windowSeen = true;
    ASSERT_TRUE(updater.WaitForExitWatchingWindows(&exitCode, &windowSeen, kRunMs));
    EXPECT_EQ(23u, exitCode); // DeclinedEarlier
    EXPECT_FALSE(windowSeen);
    EXPECT_FALSE(InstallerStarted());
}

} // namespace
} // namespace update
