#pragma once
// The update feed: a small text file of key=value lines that the publisher signs, e.g.
//   product=Quorvex
//   number=68
//   version=4.5.1
//   url=https://downloads.example.com/QuorvexSetup-4.5.1.exe
//   size=1234567
//   sha256=<64 hexadecimal digits>
//   notes=Fixes the tray icon after a restart of the shell.
// Lines end with LF or CRLF; empty lines are skipped; a key is lower-case letters, digits and
// '_'; the value is the rest of the line, printable characters only. Unknown keys are
// ignored; a key twice, a missing key or a value out of its form makes the whole feed invalid.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kMaxFeedBytes = 64 * 1024;
inline constexpr size_t kMaxNotesChars = 1024;
// The largest installer the updater will fetch.
inline constexpr uint64_t kMaxInstallerBytes = 512ull * 1024 * 1024;

struct Feed {
    std::string product;
    std::string number;
    std::string version; // dotted, as ParseVersion reads it
    std::string url;     // http:// or https://
    uint64_t size = 0;   // 1 to kMaxInstallerBytes
    std::array<uint8_t, 32> sha256{};
    std::string notes;   // may be empty
};

std::optional<Feed> ParseFeed(std::string_view bytes);

// True for an http:// or https:// address with a host (the scheme in any case).
bool IsWebAddress(std::string_view url);
