#pragma once
// The updater's own paths: where it runs from, and the folders it downloads into under the
// user's temporary folder ("QuorvexUpdate-<process>-<ticks>").
#include <string>

inline constexpr char kDownloadFolderPrefix[] = "QuorvexUpdate-";

// This executable's full path, and the folder of a path (without a trailing backslash).
std::string OwnPath();
std::string FolderOf(const std::string& path);

// A new, empty folder for a download; empty when none could be made.
std::string CreateDownloadFolder();
// Removes a download folder and the files in it (as far as they can be deleted).
void RemoveDownloadFolder(const std::string& folder);
// Removes the download folders that are over a day old: what the install copies, which cannot
// delete themselves, left behind.
void RemoveOldDownloadFolders();
