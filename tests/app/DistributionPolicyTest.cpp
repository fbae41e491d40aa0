/*
 * Checks the rules of DistributionPolicy as plain functions: literal input goes in and the exact
 * result is compared, with no fixture and no state kept between tests. The tables cover the text
 * rewrite and the tab mapping, and the rest covers building site links and choosing candidates.
 */
#include "app/DistributionPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin;

TEST(DistributionPolicy, EditionRewriteIsCaseSensitiveAndIdempotent)
{
    // Only "Tovalin" already followed by a space and "Pro" is left as it is. "TovalinPro" has no
    // space, so it gains the suffix and ends as "Tovalin ProPro".
    const std::pair<std::string, std::string> cases[] = {
        {"Quit Tovalin", "Quit Tovalin Pro"},
        {"Tovalin Pro Update", "Tovalin Pro Update"},
        {"tovalin lower case", "tovalin lower case"},
        {"Tovalin’s order, Tovalin Pro and Tovalin", "Tovalin Pro’s order, Tovalin Pro and Tovalin Pro"},
        {"TovalinPro", "Tovalin ProPro"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(DistributionPolicy::userFacingText(input), expected) << input;
        // Feeding the result back in catches a rewrite that would turn "Tovalin Pro" into "Tovalin
        // Pro Pro".
        EXPECT_EQ(DistributionPolicy::userFacingText(expected), expected) << "applied twice: " << input;
    }
}

TEST(DistributionPolicy, StoredTabNumbersMapToShownTabsAndEveryOtherNumberToGeneral)
{
    // 3 lies between two valid tabs yet maps to 0, so a plain range check from 1 to 4 would not be
    // enough.
    const std::pair<int64_t, int> cases[] = {{1, 1}, {2, 2}, {3, 0}, {4, 4}, {0, 0}, {-1, 0}, {5, 0}, {1LL << 40, 0}};
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(DistributionPolicy::normalizedPreferenceTab(stored), shown) << stored;
}

TEST(DistributionPolicy, LocalizedUrlReplacesTheWholeQueryAndKeepsPathAndFragment)
{
    EXPECT_EQ(DistributionPolicy::localizedURL(DistributionPolicy::privacyURL(), "en"),
        DistributionPolicy::websiteURL() + "/privacy?lang=en");
    EXPECT_EQ(DistributionPolicy::localizedURL(DistributionPolicy::supportURL(), "zh-Hant"),
        DistributionPolicy::websiteURL() + "/support?lang=zh-Hant");
    // Both lang=de and x=1 go, and the new query stands before #top.
    EXPECT_EQ(DistributionPolicy::localizedURL("https://example.org/a/b?lang=de&x=1#top", "en"),
        "https://example.org/a/b?lang=en#top");
    EXPECT_EQ(DistributionPolicy::localizedURL("https://example.org/?q=a&b", "fr"), "https://example.org/?lang=fr");
}

TEST(DistributionPolicy, SiteLinksAreSecureAndShareTheRoot)
{
    // A search by rfind from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(DistributionPolicy::websiteURL().rfind("https://", 0), 0u);
    EXPECT_EQ(DistributionPolicy::releasesURL(), DistributionPolicy::websiteURL() + "/releases");
}

TEST(DistributionPolicy, CandidateNeedsNativeEngineOrAttribution)
{
    EXPECT_FALSE(DistributionPolicy::includesCandidate(false, false));
    EXPECT_TRUE(DistributionPolicy::includesCandidate(true, false));
    EXPECT_TRUE(DistributionPolicy::includesCandidate(false, true));
    EXPECT_TRUE(DistributionPolicy::includesCandidate(true, true));
}
