// The in-process suites end as the program's exit routine does: the hidden parent of the
// minimise-to-tray routines (a static object, TrayGlobals.cpp) loses its window after the last
// test, while the thread's window map still holds it, not in its static destructor.
#include "tray/MinimizeToTray.h"
#include <gtest/gtest.h>

namespace {
class HiddenParentAtExit : public ::testing::Environment {
public:
    void TearDown() override { DestroyHiddenParent(); }
};
// GoogleTest owns the environments it is given.
[[maybe_unused]] ::testing::Environment* const g_hiddenParentAtExit =
    ::testing::AddGlobalTestEnvironment(new HiddenParentAtExit);
} // namespace
