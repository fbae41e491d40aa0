/*
 * Checks how the calibration memory is written to the settings, read back, and trimmed to the
 * connected screens. The persist functions spread the memory over several keys; restore reads
 * those keys, leaves out what does not fit, logs what it cannot read and writes the cleaned
 * lengths back. Pruning works on the memory alone, without settings. The last two tests cover
 * FoldedZoneMembers, which reads its list and item counts from one dictionary under a key of its
 * own. Log lines pile up within a test, so the tests that loop over cases clear the log before
 * each one.
 */
#include "calibration/CalibrationMemoryStore.h"
#include "app/SettingsKeys.h"
#include "calibration/FoldedZoneMembers.h"
#include "tests/support/EnvironmentFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovalin;
using namespace tovalin::CalibrationMemoryStore;
using tovalin::platform::PropertyValue;
using Cache = MenuBarVisibilityPolicy::CollapseLengthCache;

namespace {

// A screen key is the size, then the origin after the @. The other screen lies to the left of the
// laptop, so its key has a negative origin. Keys joined with "|" name an arrangement of several
// screens.
const std::string kLaptop = "1728x1117@0,0";
const std::string kOther = "1920x1080@-1920,0";

// The laptop on its own: the arrangement's key and the single screen's key are then the same
// string. With two screens connected they differ, as in the prune test below.
CalibrationScreens laptop()
{
    return CalibrationScreens{kLaptop, kLaptop, {kLaptop}, 1728};
}

// The screen and the application are joined by a tab. Maps kept per application need that tab, and
// maps kept per screen must not have it; restore rejects a key of the wrong shape as malformed.
std::string app(const std::string& screen, std::string_view bundle)
{
    return Cache::key(screen, bundle);
}

// Entries are property values rather than doubles, so one dictionary can mix reals, integers and
// text, as a damaged settings file might.
PropertyValue lengths(std::initializer_list<std::pair<const std::string, PropertyValue>> entries)
{
    return PropertyValue(PropertyValue::Dictionary(entries));
}

class CalibrationMemoryStoreTest : public tovalin::testing::EnvironmentFixture {
protected:
    std::vector<std::string> logged() const { return log.lines("menubar"); }
};

} // namespace

TEST_F(CalibrationMemoryStoreTest, WritersStoreOnlyWhatTheyShould)
{
    // Stored beforehand so that the write below has something to remove: the memory it writes from
    // knows no minimum, and the old 800 must not outlive it.
    defaults.set(SettingsKeys::cliffMinGood.name, lengths({{kLaptop, 800.0}}));
    defaults.set(SettingsKeys::cliffFoldTailBase.name, lengths({{app(kLaptop, "a"), 800.0}}));
    Cache shortOnly;
    // A length of 30 is too short to be worth storing. The dictionary per application is therefore
    // written empty, while the four keys checked after it are absent altogether.
    shortOnly.perApp[app(kLaptop, "short")] = 30;
    CalibrationMemory memory(shortOnly, {}, {});
    persistPerAppLengths(memory, defaults);
    EXPECT_EQ(defaults.object(SettingsKeys::cliffPerApp.name), lengths({})) << "written also when empty";
    for (const auto key : {SettingsKeys::cliffMinGood.name, SettingsKeys::cliffMaxGood.name,
             SettingsKeys::cliffGoodGap.name, SettingsKeys::cliffMenuLimited.name})
        EXPECT_FALSE(defaults.has(key)) << key;

    // Given out of order on purpose: the stored array is sorted, "1728..." before "1920...", so
    // the same set gives the same array every time.
    memory = CalibrationMemory({}, {app(kOther, "b"), app(kLaptop, "z"), app(kLaptop, "a")}, {});
    persistPerAppLengths(memory, defaults);
    EXPECT_EQ(defaults.object(SettingsKeys::cliffMenuLimited.name),
        PropertyValue::stringArray({app(kLaptop, "a"), app(kLaptop, "z"), app(kOther, "b")}));

    // Fold tails: the unverified one and the one that hides nothing stay out; with none left
    // both keys go, bases in memory or not.
    std::map<std::string, CalibrationMemory::FoldTail> tails = {{app(kLaptop, "a"), {812, 800, true}},
        {app(kLaptop, "b"), {820, 810, false}}, {app(kLaptop, "c"), {30, 20, true}}, {app(kLaptop, "r"), {}}};
    // Each tail is a length, the base it was measured on, and whether it was verified. Only "a"
    // qualifies, and it is split over two keys: 812 as the tail and 800 as its base. The flag
    // itself is not written; since only verified tails are stored, restore can set it to true.
    memory = CalibrationMemory({}, {}, tails);
    persistFoldTails(memory, defaults);
    EXPECT_EQ(defaults.object(SettingsKeys::cliffFoldTail.name), lengths({{app(kLaptop, "a"), 812.0}}));
    EXPECT_EQ(defaults.object(SettingsKeys::cliffFoldTailBase.name), lengths({{app(kLaptop, "a"), 800.0}}));
    tails.erase(app(kLaptop, "a"));
    memory = CalibrationMemory({}, {}, tails);
    persistFoldTails(memory, defaults);
    EXPECT_FALSE(defaults.has(SettingsKeys::cliffFoldTail.name));
    EXPECT_FALSE(defaults.has(SettingsKeys::cliffFoldTailBase.name));

    // The record goes out as three separate values, so a reader has to find the screen, the length
    // and the gap each under its own key.
    memory.recordScreenCliff(CliffRecord{kLaptop, 820, 14});
    persistCliffCache(memory, defaults);
    EXPECT_EQ(defaults.object(SettingsKeys::cliffScreen.name), PropertyValue(kLaptop));
    EXPECT_EQ(defaults.object(SettingsKeys::cliffLength.name), PropertyValue(820.0));
    EXPECT_EQ(defaults.object(SettingsKeys::cliffGap.name), PropertyValue(14.0));
}

TEST_F(CalibrationMemoryStoreTest, RestoreKeepsWhatFitsAndAdoptsThisConfigurationsCliff)
{
    // The 20 is stored as an integer, which is a readable number; it is left out for being too
    // short, and no log line is expected for that.
    defaults.set(
        SettingsKeys::cliffPerApp.name, lengths({{app(kLaptop, "a"), 800.0}, {app(kLaptop, "b"), int64_t{20}}}));
    // 768 stays for the screen 1728 points wide and 700 goes for the one 1920 wide. The last key
    // yields no width to judge by, so even 40 stays.
    defaults.set(SettingsKeys::cliffMinGood.name, lengths({{kLaptop, 768.0}, {kOther, 700.0}, {"no-width", 40.0}}));
    defaults.set(SettingsKeys::cliffMaxGood.name, lengths({{app(kLaptop, "a"), 810.0}}));
    // Both tails have a base of 800 and differ by half a point: 848.5 is still accepted and 849 is
    // not, so the limit lies between them.
    defaults.set(
        SettingsKeys::cliffFoldTail.name, lengths({{app(kLaptop, "fits"), 848.5}, {app(kLaptop, "long"), 849.0}}));
    defaults.set(
        SettingsKeys::cliffFoldTailBase.name, lengths({{app(kLaptop, "fits"), 800.0}, {app(kLaptop, "long"), 800.0}}));
    defaults.set(SettingsKeys::cliffMenuLimited.name, PropertyValue::stringArray({app(kLaptop, "m")}));
    // The record's screen equals the current arrangement's key, which is the condition for
    // adopting its length and gap.
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(kLaptop));
    defaults.set(SettingsKeys::cliffLength.name, PropertyValue(820.0));
    defaults.set(SettingsKeys::cliffGap.name, PropertyValue(14.0));

    // Restoring also writes to the settings, so the checks below look at both the returned memory
    // and the stored values.
    const auto memory = restore(defaults, laptop(), "com.example.front");
    EXPECT_EQ(memory.lengths().perApp, (Cache::LengthMap{{app(kLaptop, "a"), 800}}));
    EXPECT_EQ(memory.lengths().knownGoodMinByScreen, (Cache::LengthMap{{kLaptop, 768}, {"no-width", 40}}));
    EXPECT_EQ(memory.lengths().knownGoodGapByScreen, (Cache::LengthMap{{kLaptop, 14}})) << "seeded from the record";
    EXPECT_TRUE(memory.lengths().gapIsKept(kLaptop)) << "a guess until this run reads it";
    EXPECT_EQ(memory.foldTails(),
        (std::map<std::string, CalibrationMemory::FoldTail>{{app(kLaptop, "fits"), {848.5, 800, true}}}));
    EXPECT_EQ(memory.menuLimitedKeys(), std::set<std::string>{app(kLaptop, "m")});
    EXPECT_EQ(memory.cliffCache(), (CliffRecord{kLaptop, 820, 14}));
    // The tail's line names the tail's own application, while the cliff's line names the one
    // passed to restore. The log shows 848 although the memory keeps 848.5, and the rejected tail
    // leaves no line.
    EXPECT_EQ(logged(),
        (std::vector<std::string>{"tovalin collapse tail restore length=848 frontmost=fits",
            "tovalin cliff restore length=820 screen=1728x1117@0,0 gap=14 frontmost=com.example.front"}));
    // The cleaned lengths went back at once.
    EXPECT_EQ(defaults.object(SettingsKeys::cliffPerApp.name), lengths({{app(kLaptop, "a"), 800.0}}));
    // The gap taken from the record is stored as well, so the next restore would find it without
    // the record.
    EXPECT_EQ(defaults.object(SettingsKeys::cliffGoodGap.name), lengths({{kLaptop, 14.0}}));

    // Another configuration's record, or one without a gap, is not adopted or seeds nothing.
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(kLaptop + "|" + kOther));
    // A record made on two screens does not match the laptop alone, even though the laptop is one
    // of the two.
    EXPECT_FALSE(restore(defaults, laptop(), "none").cliffCache());
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(kLaptop));
    defaults.remove(SettingsKeys::cliffGap.name);
    // The first restore stored a gap of 14 here. Left in place, it would be read back and hide
    // that a record without a gap seeds none.
    defaults.remove(SettingsKeys::cliffGoodGap.name);
    const auto noGap = restore(defaults, laptop(), "none");
    // A missing gap reads as -1, the mark for an unknown gap.
    EXPECT_EQ(noGap.cliffCache(), (CliffRecord{kLaptop, 820, -1}));
    EXPECT_TRUE(noGap.lengths().knownGoodGapByScreen.empty());
}

TEST_F(CalibrationMemoryStoreTest, BadStoredValuesAreSkippedOneByOneWithALogLine)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One good entry among six bad ones: it must survive, and each of the others must give its own
    // reason. 1e9 is finite and positive, so only an upper bound catches it; the bare screen key
    // lacks the tab and the application.
    defaults.set(SettingsKeys::cliffPerApp.name,
        lengths({
            {app(kLaptop, "good"), 800.0},
            {app(kLaptop, "text"), PropertyValue("long")},
            {app(kLaptop, "inf"), inf},
            {app(kLaptop, "nan"), nan},
            {app(kLaptop, "negative"), -800.0},
            {app(kLaptop, "absurd"), 1e9},
            {kLaptop, 800.0},
        }));
    // This map is kept per screen, so here the key with a tab is the malformed one, and so is the
    // empty key.
    defaults.set(SettingsKeys::cliffMinGood.name, lengths({{kLaptop, 800.0}, {app(kLaptop, "x"), 800.0}, {"", 800.0}}));
    defaults.set(SettingsKeys::cliffGoodGap.name, lengths({{kLaptop, 14.0}, {kOther, -3.0}}));
    // A value of the wrong kind is skipped whole, with a single line that names no entry.
    defaults.set(SettingsKeys::cliffMaxGood.name, PropertyValue("not a dictionary"));
    // Array elements have no key, so one that is not a string is logged by its position counted
    // from zero, #1 for the 3.0. The "x" is a string without a tab and is logged by its text.
    defaults.set(SettingsKeys::cliffMenuLimited.name,
        PropertyValue(PropertyValue::Array{PropertyValue(app(kLaptop, "m")), PropertyValue(3.0), PropertyValue("x")}));
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(kLaptop));
    defaults.set(SettingsKeys::cliffLength.name, PropertyValue(inf));
    // A boolean does not pass for a number; read as 1, it would become a gap of one point. It is
    // logged even though the infinite length already rules the record out.
    defaults.set(SettingsKeys::cliffGap.name, PropertyValue(true));

    const auto memory = restore(defaults, laptop(), "none");
    EXPECT_EQ(memory.lengths().perApp, (Cache::LengthMap{{app(kLaptop, "good"), 800}}));
    EXPECT_EQ(memory.lengths().knownGoodMinByScreen, (Cache::LengthMap{{kLaptop, 800}}));
    // This 14 comes from the stored gaps, not from the record, which is not adopted.
    EXPECT_EQ(memory.lengths().knownGoodGapByScreen, (Cache::LengthMap{{kLaptop, 14}}));
    EXPECT_TRUE(memory.lengths().knownGoodMaxByApp.empty());
    EXPECT_EQ(memory.menuLimitedKeys(), std::set<std::string>{app(kLaptop, "m")});
    EXPECT_FALSE(memory.cliffCache());

    const std::string perApp(SettingsKeys::cliffPerApp.name);
    // The whole log is compared, order included: settings keys in the order restore reads them,
    // and dictionary entries sorted by key, so the bare screen key comes before the same key with
    // a tab. Tabs appear escaped.
    EXPECT_EQ(logged(),
        (std::vector<std::string>{
            "tovalin cliff restore skipped key=" + perApp + " entry=1728x1117@0,0 reason=malformed-key",
            "tovalin cliff restore skipped key=" + perApp + " entry=1728x1117@0,0\\tabsurd reason=too-long",
            "tovalin cliff restore skipped key=" + perApp + " entry=1728x1117@0,0\\tinf reason=not-finite",
            "tovalin cliff restore skipped key=" + perApp + " entry=1728x1117@0,0\\tnan reason=not-finite",
            "tovalin cliff restore skipped key=" + perApp + " entry=1728x1117@0,0\\tnegative reason=negative",
            "tovalin cliff restore skipped key=" + perApp + " entry=1728x1117@0,0\\ttext reason=not-a-number",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.minGood entry= reason=malformed-key",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.minGood entry=1728x1117@0,0\\tx "
            "reason=malformed-key",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.maxGood reason=not-a-dictionary",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.goodGap entry=1920x1080@-1920,0 "
            "reason=not-positive",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.menuLimited entry=#1 reason=not-a-string",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.menuLimited entry=x reason=malformed-key",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.length reason=not-finite",
            "tovalin cliff restore skipped key=com.zellaklabs.tovalin.cliff.gap reason=not-a-number",
        }));
}

TEST(CalibrationMemoryPrune, DropsDisconnectedScreensButNothingWhileNoScreenIsConnected)
{
    Cache lengths;
    lengths.perApp = {{app(kLaptop, "a"), 800}, {app(kOther, "a"), 900}};
    lengths.knownGoodMinByScreen = {{kLaptop, 800}, {kOther, 900}};
    CalibrationMemory memory(lengths, {app(kLaptop, "m"), app(kOther, "m")},
        {{app(kOther, "a"), {912, 900, true}}, {app(kOther, "r"), {}}, {app(kLaptop, "r"), {}}});
    // The record belongs to the two screens together, so it fits neither the laptop alone nor the
    // other screen alone.
    memory.recordScreenCliff(CliffRecord{kLaptop + "|" + kOther, 820, 14});
    const CalibrationMemory before = memory;

    // An empty set of connected screens is taken as a passing state, not as every screen having
    // been removed. Pruning against it would wipe the whole memory, so both calls must leave it as
    // it was, and the first returns false for no change.
    CalibrationScreens none{"", "", {}, 1728};
    EXPECT_FALSE(memory.pruneLengths(none));
    memory.pruneFoldTailsAndMenuLimits(none.connected);
    EXPECT_EQ(memory.lengths(), before.lengths());
    EXPECT_EQ(memory.cliffCache(), before.cliffCache());
    EXPECT_EQ(memory.menuLimitedKeys(), before.menuLimitedKeys());
    EXPECT_EQ(memory.foldTails(), before.foldTails());

    // Trimming takes both calls: this one handles the lengths and the cliff record, the next one
    // the fold tails and menu limits, for which the connected screens are enough.
    EXPECT_TRUE(memory.pruneLengths(laptop()));
    memory.pruneFoldTailsAndMenuLimits(laptop().connected);
    EXPECT_EQ(memory.lengths().perApp, (Cache::LengthMap{{app(kLaptop, "a"), 800}}));
    EXPECT_EQ(memory.lengths().knownGoodMinByScreen, (Cache::LengthMap{{kLaptop, 800}}));
    EXPECT_FALSE(memory.cliffCache()) << "the two-screen record is not this configuration's";
    EXPECT_FALSE(memory.cliffTakenUpAgain());
    EXPECT_EQ(memory.menuLimitedKeys(), std::set<std::string>{app(kLaptop, "m")});
    // The laptop's empty tail stays: pruning goes by screen and not by whether the tail holds
    // anything.
    EXPECT_EQ(memory.foldTails(), (std::map<std::string, CalibrationMemory::FoldTail>{{app(kLaptop, "r"), {}}}));

    // The other screen comes back: what was measured on the two is theirs again.
    const CalibrationScreens both{kLaptop + "|" + kOther, kLaptop, {kLaptop, kOther}, 1728};
    // The laptop's lengths have nothing left to drop, so the true comes from the record being
    // taken up again. The record was only set aside while the arrangement differed, not erased.
    EXPECT_TRUE(memory.pruneLengths(both));
    EXPECT_EQ(memory.cliffCache(), before.cliffCache());
    EXPECT_TRUE(memory.cliffTakenUpAgain());
}

TEST_F(CalibrationMemoryStoreTest, TheFoldedApplicationsReadBackFromEitherFormAndWhatCannotBeReadIsLoggedAndLeftOut)
{
    using tovalin::FoldedZoneMembers;
    using Members = std::optional<std::set<std::string>>;
    const auto fields = [](PropertyValue::Dictionary dictionary) { return PropertyValue(std::move(dictionary)); };
    // Builds the earlier form, with a number for each application. The first name has capitals, to
    // show that names are lowered when read.
    const auto spans = [](double a, double b) {
        return PropertyValue(
            PropertyValue::Dictionary{{"Com.Example.A", PropertyValue(a)}, {"com.example.b", PropertyValue(b)}});
    };
    struct Case {
        const char* name;
        std::optional<PropertyValue> stored;
        // No value and an empty set mean different things: nothing known about the folded
        // applications, or known that there are none.
        Members members;
        const char* line;
    };
    // In the earlier form an application counts when its number is above zero: of 30 and 0 only
    // the first gets in, and the departed one with 22 joins it. A list holding just an integer
    // gives no value, not an empty set.
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, ""},
        {"the list", fields({{"foldedApplications", PropertyValue::stringArray({"com.example.a", "Com.Example.B"})}}),
            Members{{"com.example.a", "com.example.b"}}, ""},
        {"an empty list", fields({{"foldedApplications", PropertyValue::stringArray({})}}),
            Members{std::set<std::string>{}}, ""},
        {"the list beside counts of items",
            fields({{"foldedApplications", PropertyValue::stringArray({"com.example.a"})},
                {"foldedItemCounts", PropertyValue(PropertyValue::Dictionary{{"com.example.a", PropertyValue(2)}})}}),
            Members{{"com.example.a"}}, ""},
        {"an earlier version's parts: those with one are members",
            fields({{"distance", PropertyValue(1.0)}, {"spans", spans(30, 0)},
                {"departedSpans",
                    PropertyValue(PropertyValue::Dictionary{{"com.example.c", PropertyValue(int64_t{22})}})}}),
            Members{{"com.example.a", "com.example.c"}}, ""},
        {"an earlier version's distance without parts", fields({{"distance", PropertyValue(200.0)}}), std::nullopt, ""},
        {"a value of another kind", PropertyValue(200.0), std::nullopt, "ignored stored value of type real"},
        {"a list of another kind", fields({{"foldedApplications", PropertyValue("com.example.a")}}), std::nullopt,
            "ignored stored foldedApplications of type string"},
        {"an entry of another kind",
            fields({{"foldedApplications", PropertyValue(PropertyValue::Array{PropertyValue(int64_t{3})})}}),
            std::nullopt, "ignored stored foldedApplications entry of type integer"},
        {"parts of another kind", fields({{"spans", PropertyValue(30.0)}}), std::nullopt,
            "ignored stored spans of type real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (c.stored)
            defaults.set(SettingsKeys::dividerDistance.name, *c.stored);
        else
            defaults.remove(SettingsKeys::dividerDistance.name);
        EXPECT_EQ(FoldedZoneMembers::load(defaults), c.members);
        // An empty expected line means the case must be silent; otherwise exactly one line has to
        // contain the text.
        if (*c.line == 0) {
            EXPECT_TRUE(logged().empty());
        } else {
            // Must be an ASSERT: it leaves the test when the log is empty, before front() is
            // called on an empty vector.
            ASSERT_EQ(logged().size(), 1u);
            EXPECT_NE(logged().front().find(c.line), std::string::npos) << logged().front();
        }
    }
}

TEST_F(CalibrationMemoryStoreTest, TheFoldedApplicationsItemCountsReadBackAboveOneAndAnythingElseCountsOne)
{
    using tovalin::FoldedZoneMembers;
    using Counts = std::map<std::string, int>;
    // Takes any property value as the counts, so that a case can also store something that is no
    // dictionary.
    const auto withCounts = [](PropertyValue counts) {
        return PropertyValue(PropertyValue::Dictionary{
            {"foldedApplications", PropertyValue::stringArray({"com.example.a", "com.example.b"})},
            {"foldedItemCounts", std::move(counts)}});
    };
    struct Case {
        const char* name;
        PropertyValue stored;
        Counts counts;
        const char* line;
    };
    // A count that cannot be used is left out without a log line; only counts that are no
    // dictionary at all are logged. Of the five entries just the 2 remains, under its lowered
    // name. An application missing from the result counts as one, so a stored 1 adds nothing.
    const std::vector<Case> cases{
        {"the list alone, as stored before counts were kept",
            PropertyValue(PropertyValue::Dictionary{{"foldedApplications", PropertyValue::stringArray({"a"})}}), {},
            ""},
        {"counts, with entries that are no whole number above one left out",
            withCounts(PropertyValue(PropertyValue::Dictionary{{"Com.Example.A", PropertyValue(2)},
                {"com.example.b", PropertyValue(1)}, {"com.example.c", PropertyValue(2.5)},
                {"com.example.d", PropertyValue("3")}, {"com.example.e", PropertyValue(-4)}})),
            Counts{{"com.example.a", 2}}, ""},
        {"counts of another kind", withCounts(PropertyValue(int64_t{2})), {},
            "ignored stored foldedItemCounts of type integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        defaults.set(SettingsKeys::dividerDistance.name, c.stored);
        // Unlike the list, the counts have no separate unknown state: absent or unreadable counts
        // give an empty map.
        EXPECT_EQ(FoldedZoneMembers::loadItemCounts(defaults), c.counts);
        if (*c.line == 0) {
            EXPECT_TRUE(logged().empty());
        } else {
            ASSERT_EQ(logged().size(), 1u);
            EXPECT_NE(logged().front().find(c.line), std::string::npos) << logged().front();
        }
    }
}
