#include "model/MenuBarVisibilityPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin;
namespace Policy = MenuBarVisibilityPolicy;
using Saved = Policy::SavedTiers;

TEST(BundleFamilyLookup, WorkedExamples)
{
    struct Case {
        const char* name;
        const char* bundleID;
        Saved saved;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"exact key", "x.y.app", {{"x.y.app", "always_hidden"}, {"X.Y.App", "hidden"}}, "always_hidden"},
        {"case-insensitive key", "x.y.app", {{"X.Y.App", "hidden"}}, "hidden"},
        {"case variants: first in code-point order", "x.y.app", {{"x.Y.app", "always_hidden"}, {"X.y.app", "hidden"}},
            "hidden"},
        {"edition finds its family", "com.zellaklabs.zq-glimwort-pro", {{"com.zellaklabs.zq-glimwort", "hidden"}},
            "hidden"},
        {"helper finds its vendor family", "cn.better365.iShotProHelper", {{"cn.better365.iShotPro", "always_visible"}},
            "always_visible"},
        {"input method under the main identifier", "im.rime.inputmethod.Squirrel",
            {{"com.tencent.inputmethod.wetype", "always_hidden"}}, "always_hidden"},
        {"input method under a companion", "com.example.WeType", {{"com.apple.TextInputMenuAgent", "hidden"}},
            "hidden"},
        {"companion written in other case", "com.example.squirrel", {{"COM.APPLE.HITOOLBOX", "hidden"}}, "hidden"},
        {"helper finds its parent", "x.y.AppHelper", {{"x.y.App", "always_visible"}}, "always_visible"},
        {"children agree", "x.y.app", {{"x.y.app.helper", "hidden"}, {"x.y.app-agent", "hidden"}}, "hidden"},
        {"children disagree", "x.y.app", {{"x.y.app.helper", "hidden"}, {"x.y.app-agent", "always_hidden"}},
            std::nullopt},
        {"child by role suffix", "x.y.Tool", {{"x.y.ToolHelperApp", "always_hidden"}}, "always_hidden"},
        {"child whose parent drops an empty piece", "a.b.c", {{"a..b.c.d", "hidden"}}, "hidden"},
        {"non-ASCII child ignoring case", "x.y.Äpp", {{"X.Y.äPP.helper", "always_hidden"}}, "always_hidden"},
        {"no related key", "x.y.app", {{"x.y.apple", "hidden"}, {"q.r.app", "hidden"}}, std::nullopt},
        {"not a tier comes back unchanged", "x.y.app", {{"x.y.app", "sometimes"}}, "sometimes"},
        {"empty dictionary", "x.y.app", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::lookupRaw(c.bundleID, c.saved), c.expected) << c.name;
}

TEST(BundleFamilyLookup, ResolveTierRejectsStringsThatAreNoTier)
{
    EXPECT_EQ(Policy::resolveTier("x.y.app", {{"x.y.app", "sometimes"}}), std::nullopt);
    EXPECT_EQ(Policy::resolveTier("x.y.app", {{"X.Y.APP", "always_hidden"}}), ItemCategory::alwaysHidden);
    EXPECT_EQ(Policy::resolveTier("x.y.app", {{"x.y.app", "Hidden"}}), std::nullopt);
}

TEST(BundleFamilyParents, ImmediateParentAndChildren)
{
    const std::pair<const char*, std::optional<std::string>> parents[] = {
        {"x.y.AppHelper", "x.y.App"},
        {"x.y.app.helper", "x.y.app"},
        {"x.y.app-agent", "x.y.app"},
        {"x.y.ToolHelperApp", "x.y.Tool"},
        {"x.y.z.LoginItem", "x.y.z"},
        {"a.b.c.d", "a.b.c"},
        {"a..b.c.d", "a.b.c"},
        {"com.bjango.istatmenus.status", "com.bjango.istatmenus"},
        {"x.y.z", std::nullopt},
        {"x.y", std::nullopt},
        {"xAgent", std::nullopt},
        {"agent", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [id, parent] : parents)
        EXPECT_EQ(Policy::immediateParent(id), parent) << id;

    EXPECT_TRUE(Policy::isChildBundle("X.Y.App.Helper", "x.y.app"));
    EXPECT_TRUE(Policy::isChildBundle("x.y.app-agent", "x.y.app"));
    EXPECT_FALSE(Policy::isChildBundle("x.y.app", "X.Y.APP"));
    EXPECT_FALSE(Policy::isChildBundle("x.y.apple", "x.y.app"));
    EXPECT_FALSE(Policy::isChildBundle("x.y.app", "x.y.app.helper"));
}

TEST(BundleFamilyRelated, FamiliesInTableOrderWithoutDeduplication)
{
    EXPECT_EQ(Policy::relatedBundleIDs("com.zellaklabs.ZQ-Glimwort-Pro"),
        (std::vector<std::string>{
            "com.zellaklabs.zq-glimwort", "com.zellaklabs.zq-glimwort-pro", "com.zellaklabs.zq-glimwort-swift"}));
    EXPECT_EQ(Policy::relatedBundleIDs("com.tencent.inputmethod.wetype"),
        (std::vector<std::string>{"com.tencent.inputmethod.wetype", "com.apple.TextInputMenuAgent",
            "com.apple.TextInputSwitcher", "com.apple.HIToolbox"}));
    EXPECT_TRUE(Policy::relatedBundleIDs("x.y.app").empty());
}

TEST(BundleFamilyAllowList, TrimsDeduplicatesAndAddsRunningHelpers)
{
    EXPECT_EQ(Policy::expandAllowedBundleIDs({" X.Y.App\n", "x.y.app", ""}, {}, {"x.y.app.helper", "x.y"}),
        (std::vector<std::string>{
            "X.Y.App", "com.zellaklabs.tovalin", "com.apple.Spotlight", "com.apple.controlcenter", "x.y.app.helper"}));
}

TEST(BundleFamilyAllowList, CallerSpellingWinsAndParentsComeOnlyWhenRunning)
{
    const auto list = Policy::expandAllowedBundleIDs({"COM.APPLE.SPOTLIGHT", "x.y.AppHelper", "c.b.iShotPro"},
        {"com.zellaklabs.tovalin.direct"}, {"X.Y.App", "x.y.Other", "C.B.ISHOTPRO.Helper"});
    EXPECT_EQ(list,
        (std::vector<std::string>{"COM.APPLE.SPOTLIGHT", "x.y.AppHelper", "c.b.iShotPro",
            "com.zellaklabs.tovalin.direct", "com.zellaklabs.tovalin", "com.apple.controlcenter",
            "cn.better365.iShotPro", "cn.better365.iShotProHelper", "X.Y.App", "C.B.ISHOTPRO.Helper"}));
}
