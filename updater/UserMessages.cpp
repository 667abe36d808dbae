#include "UserMessages.h"
#include <cstdio>

namespace {

constexpr char kCaption[] = "Quorvex";

std::string Format(const char* pattern, const std::string& version, DWORD code)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, version.c_str(), static_cast<unsigned long>(code));
    return text;
}

int Show(const std::string& text, UINT type)
{
    return ::MessageBoxA(nullptr, text.c_str(), kCaption, type | MB_SETFOREGROUND | MB_TOPMOST);
}

// %s: the new version; %lu, where there is one: the code (excess arguments are ignored).
const char* const kReportPatterns[] = {
    "Quorvex %s could not be downloaded (the connection broke off or timed out).\r\n\r\nNothing was changed.",
    "The download of Quorvex %s was damaged and has been deleted.\r\n\r\nNothing was changed.",
    "Quorvex did not end, so Quorvex %s was not installed.\r\n\r\nNothing was changed.",
    "Quorvex %s could not be installed (the installer failed with code %lu).\r\n\r\nThe installed version was "
    "started again; nothing else was changed.",
    "Quorvex %s was installed, but it could not be started (error %lu). Start it from the Start menu.",
};

} // namespace

std::string QuestionText(const Feed& offer, const std::string& installedVersion)
{
    std::string text = "Quorvex " + offer.version + " is available. You have version " + installedVersion + ".";
    if (!offer.notes.empty()) text += "\r\n\r\n" + offer.notes;
    return text + "\r\n\r\nDownload and install it now?";
}

std::string ReportText(Report report, const std::string& newVersion, DWORD code)
{
    return Format(kReportPatterns[static_cast<int>(report)], newVersion, code);
}

bool AskToInstall(const Feed& offer, const std::string& installedVersion)
{
    return Show(QuestionText(offer, installedVersion), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Tell(Report report, const std::string& newVersion, DWORD code)
{
    Show(ReportText(report, newVersion, code), report == Report::RestartFailed ? MB_ICONWARNING : MB_ICONERROR);
}
