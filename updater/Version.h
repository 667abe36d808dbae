#pragma once
// Program versions as the command line and the feed write them: two to four dotted decimal
// numbers, each at most 65535 ("4.5.0", "10.20", "4.5.0.1"). Missing parts count as 0, so
// 4.5 and 4.5.0 are the same version.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct Version {
    std::array<uint16_t, 4> parts{};
    friend auto operator<=>(const Version&, const Version&) = default;
};

// Nothing for anything else: an empty part, a sign, a blank, a letter, a fifth part.
std::optional<Version> ParseVersion(std::string_view text);

// True when both parse and candidate is strictly newer than installed.
bool IsNewerVersion(std::string_view candidate, std::string_view installed);
