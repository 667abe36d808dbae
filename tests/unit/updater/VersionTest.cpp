// Versions: dotted, two to four parts of at most 65535; strictly newer only.
#include "Version.h"
#include <gtest/gtest.h>

namespace {

struct NewerCase {
    const char* candidate;
    const char* installed;
    bool newer;
};

const NewerCase kNewerCases[] = {
    {"4.5.1", "4.5.0", true},
    {"4.6", "4.5.9.9", true},
    {"5.0.0", "4.65535.65535.65535", true},
    {"4.5.0.1", "4.5.0", true},
    {"4.10.0", "4.9.0", true}, // numbers, not text
    {"4.5.0", "4.5.0", false},
    {"4.5", "4.5.0.0", false}, // missing parts are 0
    {"4.5.0.0", "4.5", false},
    {"4.4.99", "4.5.0", false},
    {"04.05.01", "4.5.0", true},
    // Malformed on either side: never newer.
    {"4.5.1b", "4.5.0", false},
    {"4.5.1.0.1", "4.5.0", false},
    {"4.65536", "4.5.0", false},
    {"5", "4.5.0", false},
    {"", "4.5.0", false},
    {"4..1", "4.5.0", false},
    {"4.5.1.", "4.5.0", false},
    {" 4.5.1", "4.5.0", false},
    {"-4.5.1", "4.5.0", false},
    {"4.5.1", "garbage", false},
};

TEST(UpdaterVersion, IsNewerOnlyWhenBothAreVersionsAndTheFirstIsStrictlyLater)
{
    for (const NewerCase& c : kNewerCases)
        EXPECT_EQ(c.newer, IsNewerVersion(c.candidate, c.installed)) << c.candidate << " vs " << c.installed;
}

TEST(UpdaterVersion, ReadsUpToFourPartsWithMissingOnesZero)
{
    const auto version = ParseVersion("65535.0.7");
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ((std::array<uint16_t, 4>{65535, 0, 7, 0}), version->parts);
    EXPECT_FALSE(ParseVersion("1.2.3.4.5").has_value());
    EXPECT_FALSE(ParseVersion("123456.1").has_value());
}

} // namespace
