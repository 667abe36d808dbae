#pragma once
// Everything the updater says to the user: one question and the few reports after it. All
// are message boxes captioned "Quorvex", shown only once a verified newer version exists.
#include "Feed.h"
#include <string>
#include <windows.h>

// "Quorvex 4.5.1 is available ..." with the notes: true for Yes.
bool AskToInstall(const Feed& offer, const std::string& installedVersion);

enum class Report {
    DownloadFailed,   // the connection broke or timed out
    DownloadDamaged,  // wrong size or SHA-256
    ProgramDidNotEnd, // the running Quorvex did not end in time
    InstallFailed,    // the installer failed (code) or could not be started
    RestartFailed,    // installed, but the new version did not start
};
// Tells the user what happened; newVersion names the update, code is the installer's exit
// code or the system's error code where the report names one.
void Tell(Report report, const std::string& newVersion, DWORD code = 0);

// The text of the question and of each report, for the tests.
std::string QuestionText(const Feed& offer, const std::string& installedVersion);
std::string ReportText(Report report, const std::string& newVersion, DWORD code);
