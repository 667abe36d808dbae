#pragma once
// Installing a downloaded, verified installer into the folder the updater was started from,
// with the running Quorvex ended first and started again after.
//
// The installer replaces UpdateApp.exe itself, which Windows does not allow while it runs.
// So the updater never installs from the install folder: it copies itself beside the
// download in the temporary folder, starts the copy with
//   UpdateApp.exe /install "<install folder>" "<installer>" "<new version>" "<old version>"
// and ends. The copy ends Quorvex, runs the installer, starts Quorvex again and ends; it
// cannot delete itself, so the next updater removes such folders once they are a day old.
#include "UpdateStatus.h"
#include <optional>
#include <string>
#include <vector>

struct InstallJob {
    std::string folder;     // where Quorvex is installed, without a trailing backslash
    std::string installer;  // the verified download
    std::string newVersion; // for the reports
    std::string oldVersion;
};

inline constexpr char kInstallSwitch[] = "/install";

// The words after the program name of a copy's command line; nothing for any other.
std::optional<InstallJob> ReadInstallJob(const std::vector<std::string>& words);
// The command line that starts a copy at copyPath.
std::string InstallCommandLine(const std::string& copyPath, const InstallJob& job);

// In the updater started from the install folder: copy it beside the installer and start the copy.
UpdateStatus HandOverInstall(const InstallJob& job);
// In the copy: end Quorvex, install, start Quorvex again; tells the user what went wrong.
UpdateStatus RunInstall(const InstallJob& job);
