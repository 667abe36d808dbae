// The download folders under the temporary folder: each new one is fresh, and only those over a
// day are removed by a later updater (an install copy may still run from a newer one).
#include "Handle.h"
#include "TempFolders.h"
#include <gtest/gtest.h>

namespace {

bool FolderExists(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Moves the last change of a folder's contents back by the given number of hours.
bool AgeFolder(const std::string& path, unsigned hours)
{
    UniqueKernelHandle folder(::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.get() == INVALID_HANDLE_VALUE) {
        folder.release();
        return false;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= static_cast<ULONGLONG>(hours) * 3600 * 10000000;
    const FILETIME changed{time.LowPart, time.HighPart};
    return ::SetFileTime(folder.get(), nullptr, nullptr, &changed) != FALSE;
}

TEST(UpdaterDownloadFolders, OnlyThoseUnchangedForADayAreRemoved)
{
    const std::string old = CreateDownloadFolder();
    const std::string recent = CreateDownloadFolder();
    ASSERT_FALSE(old.empty());
    ASSERT_FALSE(recent.empty());
    EXPECT_NE(old, recent);
    EXPECT_NE(std::string::npos, old.find(kDownloadFolderPrefix));
    const std::string leftover = old + "\\UpdateApp.exe";
    UniqueKernelHandle(::CreateFileA(leftover.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(AgeFolder(old, 25));
    ASSERT_TRUE(AgeFolder(recent, 23));

    RemoveOldDownloadFolders();

    EXPECT_FALSE(FolderExists(old));
    EXPECT_TRUE(FolderExists(recent));
    RemoveDownloadFolder(recent);
    EXPECT_FALSE(FolderExists(recent));
}

} // namespace
