// The entry of every in-process suite: an application object (the framework's message boxes
// and resources need one) and GoogleTest.
#include "Framework.h"
#include "tray/MinimizeToTray.h"
#include <gtest/gtest.h>

namespace {
CWinApp g_testApp; // named after the test executable
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program's exit routine does: the static hidden parent must not outlive this
    // thread's window map with a window.
    DestroyHiddenParent();
    return result;
}
