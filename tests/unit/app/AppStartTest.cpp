// Start-up and exit of the application: the skin library's four calls around the main
// dialog's modal run, and what the exit routine leaves to the static objects. The test
// executables load the recording build of Skinlet.dll.
#include "SkinRecorder.h"
#include "TestSupport.h"
#include "app/VelmoraApp.h"
#include "dialog/VelmoraDlg.h"
#include "tray/MinimizeToTray.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<SkinRecorderCall> RecordedCalls()
{
    HMODULE skin = ::GetModuleHandleA("Skinlet.dll");
    auto read = reinterpret_cast<SkinRecorderCallsFn>(
        reinterpret_cast<void*>(::GetProcAddress(skin, MAKEINTRESOURCEA(kSkinRecorderCallsOrdinal))));
    if (!read) return {};
    std::vector<SkinRecorderCall> calls(static_cast<size_t>(read(nullptr, 0)));
    read(calls.data(), static_cast<int>(calls.size()));
    return calls;
}

void ResetCalls()
{
    auto reset = reinterpret_cast<SkinRecorderResetFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("Skinlet.dll"), MAKEINTRESOURCEA(kSkinRecorderResetOrdinal))));
    if (reset) reset();
}

HWND FindMainDialog()
{
    HWND found = nullptr;
    while ((found = ::FindWindowExA(nullptr, found, "#32770", "Quorvex"))) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(found, &pid);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(found)) return found;
    }
    return nullptr;
}

struct Closer {
    bool viaTray = false; // Minimize into the tray first, then the tray menu's Exit
    std::vector<SkinRecorderCall> callsWhileShown;
    bool sawDialog = false;
    HWND trayParent = nullptr; // the dialog's parent while it was in the tray
};

bool PollFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        ::Sleep(25);
    }
    return false;
}

// Waits for the main dialog, notes what the skin library had been told by then, and ends the
// dialog: with Enter, or from the tray.
DWORD WINAPI CloseMainDialog(void* arg)
{
    auto* closer = static_cast<Closer*>(arg);
    HWND dialog = nullptr;
    if (!PollFor([&] { return (dialog = FindMainDialog()) != nullptr; })) return 1;
    closer->sawDialog = true;
    closer->callsWhileShown = RecordedCalls();
    if (!closer->viaTray) {
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    }
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PollFor([&] {
        HWND parent = ::GetAncestor(dialog, GA_PARENT);
        if (::IsWindowVisible(dialog) || parent == ::GetDesktopWindow()) return false;
        closer->trayParent = parent;
        return true;
    });
    ::PostMessageA(dialog, WM_COMMAND, ID_EXIT, 0);
    return 0;
}

// Runs the start-up routine until the closer has ended the dialog, then the exit routine.
void RunApplication(Closer* closer)
{
    CVelmoraApp app;
    app.m_hInstance = ::GetModuleHandleA(nullptr);
    UniqueKernelHandle thread(::CreateThread(nullptr, 0, &CloseMainDialog, closer, 0, nullptr));
    EXPECT_FALSE(app.InitInstance());
    ::WaitForSingleObject(thread.get(), 15000);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(nullptr, FindMainDialog());
    app.ExitInstance();
}
} // namespace

TEST(AppStartTest, SkinsEveryDialogBeforeTheMainDialogAndReleasesTheSkinAfterIt)
{
    qvtest::RegistrySandbox registry;
    ResetCalls();
    Closer closer;
    RunApplication(&closer);
    ASSERT_TRUE(closer.sawDialog);

    // While the dialog was up: start, load, use for dialogs, in that order, once each.
    ASSERT_EQ(3u, closer.callsWhileShown.size());
    const SkinRecorderCall& start = closer.callsWhileShown[0];
    EXPECT_EQ(1, start.ordinal);
    EXPECT_EQ(::GetModuleHandleA(nullptr), start.module);
    EXPECT_STREQ("Quorvex", start.text);
    EXPECT_EQ(nullptr, start.reserved1);
    EXPECT_EQ(nullptr, start.reserved2);
    EXPECT_EQ(3, closer.callsWhileShown[1].ordinal);
    EXPECT_STREQ("skin.smf", closer.callsWhileShown[1].text);
    EXPECT_EQ(8, closer.callsWhileShown[2].ordinal);
    EXPECT_STREQ("Dialog", closer.callsWhileShown[2].text);

    // Then the exit routine's stop, after the dialog has gone.
    std::vector<SkinRecorderCall> all = RecordedCalls();
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(2, all[3].ordinal);
    for (const SkinRecorderCall& call : all) EXPECT_EQ(::GetCurrentThreadId(), call.threadId);
}

// The hidden parent is a static object, and static objects are destroyed after this thread's
// window map: its window must be gone by the end of the exit routine, so that its destructor
// has nothing left to unbind.
TEST(AppStartTest, TheExitRoutineLeavesTheHiddenParentWithoutAWindow)
{
    qvtest::RegistrySandbox registry;
    Closer closer;
    closer.viaTray = true;
    RunApplication(&closer);
    ASSERT_TRUE(closer.sawDialog);
    ASSERT_NE(nullptr, closer.trayParent) << "the dialog never went into the tray";
    EXPECT_FALSE(::IsWindow(closer.trayParent));
    EXPECT_EQ(nullptr, g_hiddenParent.m_hWnd);
}
