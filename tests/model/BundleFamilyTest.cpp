/*
 * Checks how a bundle identifier finds the tier saved for it or for a relative, and how a list of
 * allowed identifiers grows by relatives. The search goes from the closest match outwards: the key
 * itself, the key in other case, its family, its parent, then its children, and the first hit ends
 * it. Worked examples pin single rules, and a plain second implementation of the same search is
 * compared with SavedTierIndex over many generated dictionaries. The parent and family functions,
 * which the plain search calls, have tests of their own.
 */
#include "model/MenuBarVisibilityPolicy.h"
#include "model/SavedTierIndex.h"
#include "model/TextCase.h"

#include <gtest/gtest.h>

#include <set>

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
    // Children count only when they agree: two hidden children give hidden, while hidden with
    // always_hidden gives nothing. The saved text is returned as it is, so a word like sometimes
    // is passed on and left for resolveTier to reject.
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
        {"case variant under full folding", "x.y.straße", {{"X.Y.STRASSE", "always_visible"}}, "always_visible"},
        {"child whose parent matches only under full folding", "q.r.straße", {{"Q.R.STRASSE.d", "hidden"}}, "hidden"},
        {"prefix neighbours are no children", "x.y.app",
            {{"x.y.app.helper", "hidden"}, {"x.y.app0", "always_hidden"}, {"x.y.app/x", "always_hidden"},
                {"x.y.app,z", "always_hidden"}, {"x.y.apq-agent", "always_hidden"}, {"x.y.ap.helper", "always_hidden"}},
            "hidden"},
        {"a child by prefix and by parent counts once", "x.y.app", {{"X.Y.APP.Helper", "always_visible"}},
            "always_visible"},
        {"no related key", "x.y.app", {{"x.y.apple", "hidden"}, {"q.r.app", "hidden"}}, std::nullopt},
        {"not a tier comes back unchanged", "x.y.app", {{"x.y.app", "sometimes"}}, "sometimes"},
        {"empty dictionary", "x.y.app", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::lookupRaw(c.bundleID, c.saved), c.expected) << c.name;
}

namespace {

// The lookup rule read literally, with a pass over the dictionary for every step.
std::optional<std::string> literalLookup(std::string_view id, const Saved& saved)
{
    // An exact key goes first, since several stored keys may differ only in case. Among those
    // variants the dictionary's order decides: X.y.app precedes x.Y.app because capital letters
    // have lower code points.
    auto findIgnoringCase = [&saved](std::string_view key) -> std::optional<std::string> {
        if (auto it = saved.find(std::string(key)); it != saved.end())
            return it->second;
        for (const auto& [stored, value] : saved)
            if (TextCase::equalIgnoringCase(stored, key))
                return value;
        return std::nullopt;
    };
    if (auto value = findIgnoringCase(id))
        return value;
    // Relatives are asked in the order relatedBundleIDs lists them, so with two of them saved the
    // earlier one wins.
    for (const auto& related : Policy::relatedBundleIDs(id))
        if (auto value = findIgnoringCase(related))
            return value;
    if (auto parent = Policy::immediateParent(id))
        if (auto value = findIgnoringCase(*parent))
            return value;
    // This holds values rather than keys: children that agree leave one element, however many they
    // are.
    std::set<std::string> values;
    const std::string lowerID = TextCase::lowercased(id);
    for (const auto& [key, value] : saved) {
        const std::string lowerKey = TextCase::lowercased(key);
        // The next character must be a separator, or x.y.app0 and x.y.apple would pass for
        // children of x.y.app. The key x.y.app- does pass, with nothing after its dash.
        const bool below = lowerKey.size() > lowerID.size() && lowerKey.starts_with(lowerID)
            && (lowerKey[lowerID.size()] == '.' || lowerKey[lowerID.size()] == '-');
        // A key can be a child without a separator: the parent of x.y.ToolHelperApp is x.y.Tool.
        // Comparing the parent by folding also lets q.r.STRASSE.d count for q.r.straße, which the
        // lower-cased prefix misses.
        const auto parent = Policy::immediateParent(key);
        if (!TextCase::equalIgnoringCase(key, id) && (below || (parent && TextCase::equalIgnoringCase(*parent, id))))
            values.insert(value);
    }
    return values.size() == 1 ? std::optional<std::string>(*values.begin()) : std::nullopt;
}

} // namespace

// One index per dictionary answers every identifier as the literal rule does: case variants in
// the dictionary's order, family members, parents, children by prefix and by parent.
TEST(BundleFamilyLookup, IndexAnswersAsTheLiteralRule)
{
    const std::vector<std::string> keys = {"x.y.app", "X.Y.App", "x.y.APP", "x.y.app0", "x.y.apq", "x.y.app-agent",
        "X.Y.APP.Helper", "x.y.app.helper", "x.y.AppHelper", "x.y.ToolHelperApp", "x..y.app.d", "q.r.STRASSE.d",
        "q.r.straße", "x.y.Äpp.helper", "X.Y.äPP-agent", "a.b.c.d", "a.b.c", "A.B.C.D.E", "x.y.app/x",
        "com.zellaklabs.zq-glimwort", "com.apple.HIToolbox", "cn.better365.iShotPro", "k.\u212a.app", "x.y.app-"};
    // The loop below adds four spellings of each key to these. The Kelvin sign in one key folds to
    // k, so k.k.app must find that key when it is saved.
    std::vector<std::string> queries = {"x.y.tool", "a.b", "x.y", "q.r.strasse", "k.k.app", "x.y.app.helper.more",
        "com.zellaklabs.zq-glimwort-pro", "im.rime.inputmethod.Squirrel", "x.y.apps", "", "x"};
    for (const auto& key : keys) {
        queries.push_back(key);
        queries.push_back(TextCase::lowercased(key));
        queries.push_back(key + "Helper");
        queries.push_back(key + ".status");
    }
    static constexpr const char* tiers[] = {"always_visible", "hidden", "always_hidden", "sometimes"};
    for (size_t round = 0; round < 24; ++round) {
        Saved saved;
        for (size_t i = 0; i < keys.size(); ++i) {
            // Three of any five neighbouring keys are saved, and which ones shifts with the round:
            // round 0 saves keys 0 and 2 but not 1. Odd rounds use only the first two tiers, even
            // rounds all four words. The pattern repeats after 20 rounds, so 24 cover the full
            // cycle.
            if ((round * 7 + i * 13) % 5 < 3)
                saved.emplace(keys[i], tiers[(round + i) % (round % 2 ? 2 : 4)]);
        }
        // One index serves all queries of a round, so an answer that leaned on an earlier query
        // could show up here.
        const SavedTierIndex index(saved);
        for (const auto& query : queries)
            EXPECT_EQ(index.lookupRaw(query), literalLookup(query, saved)) << "round " << round << ": " << query;
    }
}

// Keys ignore case but tier words do not: X.Y.APP is found for x.y.app, while the saved word
// Hidden is no tier.
TEST(BundleFamilyLookup, ResolveTierRejectsStringsThatAreNoTier)
{
    EXPECT_EQ(Policy::resolveTier("x.y.app", {{"x.y.app", "sometimes"}}), std::nullopt);
    EXPECT_EQ(Policy::resolveTier("x.y.app", {{"X.Y.APP", "always_hidden"}}), ItemCategory::alwaysHidden);
    EXPECT_EQ(Policy::resolveTier("x.y.app", {{"x.y.app", "Hidden"}}), std::nullopt);
}

TEST(BundleFamilyParents, ImmediateParentAndChildren)
{
    // Dropping the last piece needs three others to remain: a.b.c.d gives a.b.c, but x.y.z gives
    // nothing. Empty pieces do not count, so a..b.c.d also gives a.b.c. A role suffix inside the
    // last piece is cut off instead, as in x.y.AppHelper.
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

    // The child comes first and the parent second. An identifier is not its own child, even when
    // spelled in other case.
    EXPECT_TRUE(Policy::isChildBundle("X.Y.App.Helper", "x.y.app"));
    EXPECT_TRUE(Policy::isChildBundle("x.y.app-agent", "x.y.app"));
    EXPECT_FALSE(Policy::isChildBundle("x.y.app", "X.Y.APP"));
    EXPECT_FALSE(Policy::isChildBundle("x.y.apple", "x.y.app"));
    EXPECT_FALSE(Policy::isChildBundle("x.y.app", "x.y.app.helper"));
}

TEST(BundleFamilyRelated, FamiliesInTableOrderWithoutDeduplication)
{
    // The result uses the table's own spelling and order, and it includes the identifier that was
    // asked for.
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
    // The caller's entries come first, then fixed identifiers, then running relatives. The second
    // x.y.app is a duplicate ignoring case, and the running x.y is left out because x.y.app has
    // too few pieces to have a parent.
    EXPECT_EQ(Policy::expandAllowedBundleIDs({" X.Y.App\n", "x.y.app", ""}, {}, {"x.y.app.helper", "x.y"}),
        (std::vector<std::string>{
            "X.Y.App", "com.zellaklabs.tovalin", "com.apple.Spotlight", "com.apple.controlcenter", "x.y.app.helper"}));
}

TEST(BundleFamilyAllowList, RunningHelpersComeInTheirRunningOrder)
{
    // X.Y.APP.A stays beside x.y.app-a because the separators differ, while the repeated x.y.app.b
    // goes in once. Q.R.straße enters as the parent of q.r.STRASSE.helper.
    EXPECT_EQ(Policy::expandAllowedBundleIDs({"x.y.app", "q.r.STRASSE.helper"}, {},
                  {"x.y.app.b", "x.y.app0", "x.y.app-a", "X.Y.APP.A", "x.y.app.b", "Q.R.straße", "x.y.ap.p"}),
        (std::vector<std::string>{"x.y.app", "q.r.STRASSE.helper", "com.zellaklabs.tovalin", "com.apple.Spotlight",
            "com.apple.controlcenter", "x.y.app.b", "x.y.app-a", "X.Y.APP.A", "Q.R.straße"}));
}

TEST(BundleFamilyAllowList, CallerSpellingWinsAndParentsComeOnlyWhenRunning)
{
    // The second list is placed between the caller's entries and the fixed ones. A family
    // companion is added even when it is not running, but a parent such as X.Y.App has to run and
    // appears in its running spelling.
    const auto list = Policy::expandAllowedBundleIDs({"COM.APPLE.SPOTLIGHT", "x.y.AppHelper", "c.b.iShotPro"},
        {"com.zellaklabs.tovalin.direct"}, {"X.Y.App", "x.y.Other", "C.B.ISHOTPRO.Helper"});
    EXPECT_EQ(list,
        (std::vector<std::string>{"COM.APPLE.SPOTLIGHT", "x.y.AppHelper", "c.b.iShotPro",
            "com.zellaklabs.tovalin.direct", "com.zellaklabs.tovalin", "com.apple.controlcenter",
            "cn.better365.iShotPro", "cn.better365.iShotProHelper", "X.Y.App", "C.B.ISHOTPRO.Helper"}));
}

// The long s folds to "s" but is its own lower case: the parent is found by folding, whether or
// not the running identifiers are all 7-bit.
TEST(BundleFamilyAllowList, ParentsMatchRunningApplicationsByFolding)
{
    const std::vector<std::string> allowed = {"x.\u017f.app.helper"};
    EXPECT_EQ(Policy::expandAllowedBundleIDs(allowed, {}, {"X.S.App", "x.y"}),
        (std::vector<std::string>{"x.\u017f.app.helper", "com.zellaklabs.tovalin", "com.apple.Spotlight",
            "com.apple.controlcenter", "X.S.App"}));
    // For one allowed identifier, running children precede the running parent: X.S.App runs first
    // here and still comes last.
    EXPECT_EQ(Policy::expandAllowedBundleIDs(allowed, {}, {"X.S.App", "x.\u017f.app.helper.b"}),
        (std::vector<std::string>{"x.\u017f.app.helper", "com.zellaklabs.tovalin", "com.apple.Spotlight",
            "com.apple.controlcenter", "x.\u017f.app.helper.b", "X.S.App"}));
}
