#pragma once
// What decides whether the updater looks for an update at all: the machine's policy
// (administrators) and the user's own record of past checks and answers.
//   HKLM\SOFTWARE\Policies\Quorvex\Update   Disabled (REG_DWORD 1): no checks
//                                           FeedUrl (REG_SZ): the feed's address instead of
//                                           the built-in one (a company mirror)
//   HKCU\SOFTWARE\Quorvex\Update            LastCheck (REG_QWORD): seconds since 1970 (UTC)
//                                           of the last completed check
//                                           DeclinedVersion (REG_SZ): the version the user
//                                           said No to
#include <cstdint>
#include <windows.h>
#include <optional>
#include <string>

inline constexpr char kPolicyKey[] = "SOFTWARE\\Policies\\Quorvex\\Update";
inline constexpr char kStateKey[] = "SOFTWARE\\Quorvex\\Update";
inline constexpr uint64_t kCheckIntervalSeconds = 24 * 60 * 60;

struct UpdatePolicy {
    bool disabled = false; // Disabled is a REG_DWORD of 1 exactly
    std::string feedUrl;   // empty: the built-in address
};
UpdatePolicy ReadUpdatePolicy();

// Seconds since 1970-01-01 UTC: of a file time (0 before 1970), and now.
uint64_t UnixTimeOf(const FILETIME& time);
uint64_t CurrentUnixTime();

// Whether a check is due: none recorded, or the record is at least a day old, or it lies in
// the future (a clock set back must not stop checks for good).
bool IsCheckDue(std::optional<uint64_t> lastCheck, uint64_t now);

std::optional<uint64_t> ReadLastCheck();
[[nodiscard]] bool WriteLastCheck(uint64_t when);
// The version the user said No to; empty when none.
std::string ReadDeclinedVersion();
[[nodiscard]] bool WriteDeclinedVersion(const std::string& version);
