// The refresh's heap room: working copies made and freed every tick keep their pages.
#include "statistics/RefreshHeapRoom.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>

namespace {
// About what the interface table's working copies take under Wine.
constexpr SIZE_T kWorkingCopyBytes = 200 * 1024;

// Makes a working copy and frees it, as a refresh does; true if its pages stayed committed.
bool FreedCopyStaysCommitted()
{
    HANDLE heap = ::GetProcessHeap();
    auto* copy = static_cast<char*>(::HeapAlloc(heap, 0, kWorkingCopyBytes));
    if (!copy) return false;
    std::memset(copy, 0x5a, kWorkingCopyBytes);
    const void* lastPage = copy + kWorkingCopyBytes - 4096;
    ::HeapFree(heap, 0, copy);
    MEMORY_BASIC_INFORMATION page{};
    if (!::VirtualQuery(lastPage, &page, sizeof page)) return false;
    return page.State == MEM_COMMIT;
}
} // namespace

TEST(RefreshHeapRoom, KeepsTheWorkingCopiesPagesBetweenTicks)
{
    // Without the room the copy is the heap's end here, and freeing it gives its pages back.
    ASSERT_FALSE(FreedCopyStaysCommitted()) << "the heap kept the pages without the room: nothing to show";
    KeepRefreshHeapRoom();
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_TRUE(FreedCopyStaysCommitted());
    }
}
