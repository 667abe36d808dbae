#include "Version.h"

std::optional<Version> ParseVersion(std::string_view text)
{
    Version version;
    size_t count = 0;
    for (;;) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (count == version.parts.size() || part.empty() || part.size() > 5) return std::nullopt;
        unsigned value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value > 65535) return std::nullopt;
        version.parts[count++] = static_cast<uint16_t>(value);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (count < 2) return std::nullopt;
    return version;
}

bool IsNewerVersion(std::string_view candidate, std::string_view installed)
{
    const auto a = ParseVersion(candidate);
    const auto b = ParseVersion(installed);
    return a && b && *a > *b;
}
