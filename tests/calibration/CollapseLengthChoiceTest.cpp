/*
 * Checks how a collapse length is chosen, first through the separate rules and then through
 * CalibrationMemory, which holds the remembered lengths, cliff records and fold tails. A trial
 * length wins outright. Otherwise a remembered length or a cliff near the upper bound is taken,
 * capped by the ejection cliff, raised by a fold tail and last bounded by the room beside the
 * menus. Recording known-good lengths feeds back into the memory and can confirm the cliff. The
 * laptop's numbers recur throughout: bound 832, trust floor 832 − 64 = 768, tail ceiling 848.
 */
#include "calibration/CalibrationMemory.h"
#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/RememberedLengthRules.h"

#include <gtest/gtest.h>

using namespace tovalin;
using namespace tovalin::MenuBarVisibilityPolicy;
using Cache = CollapseLengthCache;
using Verdict = SeparatorLayoutVerdict;

namespace {

const std::string kLaptopScreen = "1728x1117@0,0";
const std::string kOtherScreen = "1920x1080@-1920,0";
constexpr std::string_view kApp = "com.example.Editor";

// A 1728 pt arrow screen: upper bound U = 832, tail ceiling T = 848.
CalibrationScreens laptop()
{
    // The memory matches its application keys, cliff record and ejection cliff against these
    // screens, so changing a key here changes which records it accepts.
    return CalibrationScreens{kLaptopScreen, kLaptopScreen, {kLaptopScreen}, 1728};
}

std::string appKey()
{
    return Cache::key(kLaptopScreen, kApp);
}

/// The application's length as a search settles it.
void settle(CalibrationMemory& memory, double length,
    SearchSettlement::MenuLimitChange menuLimit = SearchSettlement::MenuLimitChange::keep)
{
    memory.settleApplicationLength(appKey(), length, menuLimit);
}

/// A memory read back with the application's length and its fold tail.
CalibrationMemory withTail(double length, CalibrationMemory::FoldTail tail)
{
    // Length and tail go under the same key, because a tail raises the length of the application
    // it was stored for.
    Cache lengths;
    lengths.perApp[appKey()] = length;
    return CalibrationMemory(lengths, {}, {{appKey(), tail}});
}

} // namespace

TEST(CollapseLengthChoice, PreferredLengthAndFoldTailRules)
{
    const std::optional<double> none;
    struct Preferred {
        const char* name;
        std::optional<double> perApp;
        bool menuLimited;
        std::optional<double> cliff;
        double expected;
        /// A length a search measured with every longer probe ejected.
        std::optional<double> ejection = std::nullopt;
    };
    // A length or cliff is trusted from 832 − 64 = 768 upwards and cut at 832. So an own length of
    // 700 gives way to a cliff of 790, and a cliff of 700 gives way to 832. A menu-limited
    // application keeps its 700, but not 32, which hides nothing. An ejection cliff of 599 caps
    // whatever was chosen, while an own length of 583 beneath it is kept despite being under 768.
    const Preferred preferred[] = {
        {"own length near U", 800, false, none, 800},
        {"own length far below U, cliff near", 700, false, 790, 790},
        {"own length far below U, menu-limited", 700, true, 790, 700},
        {"own length above U", 900, false, none, 832},
        {"own length exactly U − 64", 768, false, none, 768},
        {"own length that hides nothing, menu-limited", 32, true, none, 832},
        {"cliff far below U", none, false, 700, 832},
        {"cliff above U", none, false, 900, 832},
        {"nothing", none, false, none, 832},
        {"ejection cliff far below U", none, false, none, 599, 599},
        {"own length under the ejection cliff", 583, false, none, 583, 599},
        {"own length near U beyond the ejection cliff", 800, false, none, 599, 599},
        {"cliff near U beyond the ejection cliff", none, false, 790, 599, 599},
        {"ejection cliff above U", none, false, none, 832, 900},
        {"ejection cliff that hides nothing", none, false, none, 832, 30},
    };
    for (const auto& c : preferred)
        EXPECT_EQ(preferredCollapseLength(c.perApp, c.menuLimited, c.cliff, c.ejection, 832, 64), c.expected) << c.name;

    struct Tail {
        const char* name;
        std::optional<double> tail;
        bool rejected, menuLimited;
        double expected;
    };
    // The tail has to be longer than the preferred 800 and at most half a point over 848;
    // otherwise 800 comes back unchanged, as it does for a rejected tail or a menu-limited
    // application.
    const Tail tails[] = {
        {"tail 840", 840, false, false, 840},
        {"tail 848.5 within the tolerance", 848.5, false, false, 848.5},
        {"tail 849 above it", 849, false, false, 800},
        {"tail below preferred", 790, false, false, 800},
        {"tail that hides nothing", 30, false, false, 800},
        {"rejected", 840, true, false, 800},
        {"menu-limited", 840, false, true, 800},
        {"no tail", none, false, false, 800},
    };
    for (const auto& c : tails)
        EXPECT_EQ(rememberedFoldTail(800, c.tail, c.rejected, c.menuLimited, 848), c.expected) << c.name;
}

TEST(CollapseLengthChoice, TheLengthAppliedPutsThePartsTogether)
{
    // The laptop's parts: U = 832, tail ceiling 848; each row changes some.
    const auto parts = [](auto change) {
        CollapseLengthParts p;
        p.upperBound = 832;
        p.tailCeiling = 848;
        change(p);
        return p;
    };
    struct Case {
        const char* name;
        CollapseLengthParts parts;
        double expected;
        CollapseLengthSource source;
    };
    using S = CollapseLengthSource;
    // The source names the part that decided the length: a remembered 832 is still remembered,
    // while 900 cut to 832 is reported as the upper bound. The menus' room is applied after the
    // fold tail, so a tail of 840 with room for 820 ends at 820.
    const Case cases[] = {
        {"nothing known: the upper bound", parts([](auto&) {}), 832, S::upperBound},
        {"a trial length as it is, beyond every bound", parts([](auto& p) {
             // A trial skips the other parts: 900 stands although the bound is 832 and the
             // ejection cliff 599.
             p.trial = {900, S::trial};
             p.remembered = 800;
             p.ejectionCliff = 599;
         }),
            900, S::trial},
        {"the remembered length", parts([](auto& p) { p.remembered = 800; }), 800, S::remembered},
        {"the search's cliff under a remembered length it does not trust", parts([](auto& p) {
             p.remembered = 700;
             p.screenCliff = 790;
         }),
            790, S::screenCliff},
        {"a remembered length beyond the upper bound", parts([](auto& p) { p.remembered = 900; }), 832, S::upperBound},
        {"a remembered length at the upper bound is still the remembered one",
            parts([](auto& p) { p.remembered = 832; }), 832, S::remembered},
        {"a cliff far below the upper bound is not trusted", parts([](auto& p) { p.screenCliff = 700; }), 832,
            S::upperBound},
        {"the cap alone", parts([](auto& p) { p.ejectionCliff = 599; }), 599, S::ejectionCliff},
        {"the cap over the remembered length", parts([](auto& p) {
             p.remembered = 800;
             p.ejectionCliff = 599;
         }),
            599, S::ejectionCliff},
        {"a fold tail raises it", parts([](auto& p) {
             p.remembered = 800;
             p.foldTail = 840;
         }),
            840, S::foldTail},
        {"a fold tail past the tail ceiling does not", parts([](auto& p) {
             p.remembered = 800;
             p.foldTail = 849;
         }),
            800, S::remembered},
        {"a rejected fold tail does not", parts([](auto& p) {
             p.remembered = 800;
             p.foldTail = 840;
             p.foldTailRejected = true;
         }),
            800, S::remembered},
        {"nor for a menu-limited application", parts([](auto& p) {
             p.remembered = 700;
             p.menuLimited = true;
             p.foldTail = 840;
         }),
            700, S::remembered},
        {"the room beside menus read bounds the remembered length", parts([](auto& p) {
             p.remembered = 800;
             p.menusRoom = 326;
         }),
            326, S::menusRoom},
        {"and a fold tail", parts([](auto& p) {
             p.remembered = 800;
             p.foldTail = 840;
             p.menusRoom = 820;
         }),
            820, S::menusRoom},
        {"room to spare changes nothing", parts([](auto& p) { p.menusRoom = 900; }), 832, S::upperBound},
        {"room that hides nothing is left to the recovery", parts([](auto& p) {
             p.remembered = 800;
             // Room of exactly 32 would shorten the length to one that hides nothing, so it is
             // ignored and 800 stands.
             p.menusRoom = 32;
         }),
            800, S::remembered},
        {"nor does it bound a trial length", parts([](auto& p) {
             p.trial = {500, S::trial};
             p.menusRoom = 326;
         }),
            500, S::trial},
    };
    for (const auto& c : cases) {
        const auto choice = appliedCollapseLength(c.parts);
        EXPECT_EQ(choice.length, c.expected) << c.name;
        EXPECT_EQ(text(choice.source), text(c.source)) << c.name;
    }
}

TEST(CollapseLengthChoice, FoldTailGrowthAndTheFoldTest)
{
    struct Case {
        const char* name;
        double length, leading;
        bool menuLimited;
        std::optional<double> extra;
    };
    // The uncovered strip is leading − 500 − 8, so 520 gives 12. The extra is the smaller of the
    // strip and the room up to 848: at 840 a strip of 92 gets 8. A strip of exactly 1 is too small
    // to grow for, and a length under 768 gets no tail.
    const Case cases[] = {
        {"uncovered 12, room 48", 800, 520, false, 12},
        {"uncovered exactly 1", 800, 509, false, std::nullopt},
        {"uncovered 1.5", 800, 509.5, false, 1.5},
        {"base below U − 64", 760, 520, false, std::nullopt},
        {"base at U − 64", 768, 520, false, 12},
        {"no room at the ceiling", 848, 520, false, std::nullopt},
        {"room smaller than the strip", 840, 600, false, 8},
        {"menu-limited", 800, 520, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collapseTailExtra(c.length, c.leading, 500, 832, 1728, c.menuLimited, 8, 64), c.extra) << c.name;

    EXPECT_EQ(menusRightForFold(600, 0), 600);
    EXPECT_EQ(menusRightForFold(0, 0), 0);
    // Without a reading of the menus the second argument is used, and it may be negative, as for a
    // screen left of the main one.
    EXPECT_EQ(menusRightForFold(std::nullopt, -1920), -1920);
    EXPECT_EQ(verdictAccountingForFold(Verdict::laidOut, 508, 500), Verdict::laidOut);
    // Up to 8 past the menus still counts as laid out, so 508 passes and 508.5 does not. The fold
    // also overrides a shifted verdict, but not an ejected one.
    EXPECT_EQ(verdictAccountingForFold(Verdict::laidOut, 508.5, 500), Verdict::underfold);
    EXPECT_EQ(verdictAccountingForFold(Verdict::shifted, 600, 500), Verdict::underfold);
    EXPECT_EQ(verdictAccountingForFold(Verdict::ejected, 600, 500), Verdict::ejected);
    // Underfold calls for a search below 768 when neither flag is set. From 768 on, a fold tail
    // can close the strip instead, as the table above shows.
    EXPECT_TRUE(underfoldShouldSearch(700, 832, false, false, 64));
    EXPECT_FALSE(underfoldShouldSearch(768, 832, false, false, 64));
    EXPECT_FALSE(underfoldShouldSearch(700, 832, true, false, 64));
    EXPECT_FALSE(underfoldShouldSearch(700, 832, false, true, 64));
}

TEST(CollapseLengthChoice, RulesOverRememberedLengths)
{
    // A minimum is usable when it hides icons and lies clearly below the length it is compared
    // with; 199.5 against 200 is too close.
    EXPECT_EQ(usableKnownGoodMin(199.5, 200), std::nullopt);
    EXPECT_EQ(usableKnownGoodMin(30, 200), std::nullopt);
    EXPECT_EQ(usableKnownGoodMin(150, 200), 150);
    EXPECT_EQ(usableKnownGoodMin(std::nullopt, 200), std::nullopt);
    EXPECT_TRUE(keepsShortMenuCliff(768, 832, 64));
    EXPECT_FALSE(keepsShortMenuCliff(767, 832, 64));
    // 33 − 64 is negative, so 32 passes the distance test and fails because it hides nothing.
    EXPECT_FALSE(keepsShortMenuCliff(32, 33, 64));
    // Takes the first value if it is within 64 of 832, else the second on the same terms, else
    // nothing. The flag turns the result off even for values that would do.
    EXPECT_EQ(recoveryKnownGood(800, 790, false, 832, 64), 800);
    EXPECT_EQ(recoveryKnownGood(700, 790, false, 832, 64), 790);
    EXPECT_EQ(recoveryKnownGood(700, 700, false, 832, 64), std::nullopt);
    EXPECT_EQ(recoveryKnownGood(800, 790, true, 832, 64), std::nullopt);
}

TEST(CollapseLengthChoice, LengthForTheFrontApplication)
{
    struct Case {
        const char* name;
        std::function<void(CalibrationMemory&)> setUp;
        std::optional<double> probe, fallback;
        double expected;
    };
    // Each row ends with the trial length, the fallback and the expected length. The fallback
    // stands in for the cliff when this configuration has no record of its own, which is how 780
    // gets chosen.
    const Case cases[] = {
        {"a trial length wins", [](CalibrationMemory& m) { settle(m, 800); }, 500, std::nullopt, 500},
        {"own length 800", [](CalibrationMemory& m) { settle(m, 800); }, std::nullopt, std::nullopt, 800},
        {"own 700, cliff 790 of this configuration",
            [](CalibrationMemory& m) {
                settle(m, 700);
                m.recordScreenCliff(CliffRecord{kLaptopScreen, 790, 12});
            },
            std::nullopt, std::nullopt, 790},
        {"own 700, menu-limited", [](CalibrationMemory& m) { settle(m, 700, SearchSettlement::MenuLimitChange::mark); },
            std::nullopt, std::nullopt, 700},
        {"own 900", [](CalibrationMemory& m) { settle(m, 900); }, std::nullopt, std::nullopt, 832},
        {"nothing remembered", [](CalibrationMemory&) {}, std::nullopt, std::nullopt, 832},
        {"another configuration's cliff is ignored, the fallback used",
            [](CalibrationMemory& m) {
                m.recordScreenCliff(CliffRecord{kOtherScreen, 790, 12});
            },
            std::nullopt, 780, 780},
        {"another application's length is not this one's",
            [](CalibrationMemory& m) {
                m.settleApplicationLength(
                    Cache::key(kLaptopScreen, "com.example.other"), 800, SearchSettlement::MenuLimitChange::keep);
            },
            std::nullopt, std::nullopt, 832},
        {"fold tail raises",
            [](CalibrationMemory& m) {
                // Replaces the whole memory, so a row that also needs a cliff or another length
                // has to add it after this.
                m = withTail(800, {840, 800, false});
            },
            std::nullopt, std::nullopt, 840},
        {"fold tail above the ceiling",
            [](CalibrationMemory& m) {
                m = withTail(800, {849, 800, false});
            },
            std::nullopt, std::nullopt, 800},
        {"the ejection cliff measured here",
            [](CalibrationMemory& m) {
                m.recordEjectionCliff({kLaptopScreen, kLaptopScreen, 599});
            },
            std::nullopt, std::nullopt, 599},
        {"an ejection cliff measured with the arrow on another screen",
            [](CalibrationMemory& m) {
                // Both keys have to match. The configuration does here, but the second key names
                // another screen, so the cap of 599 is left out.
                m.recordEjectionCliff({kLaptopScreen, kOtherScreen, 599});
            },
            std::nullopt, std::nullopt, 832},
        {"rejected pair keeps no tail", [](CalibrationMemory& m) { m = withTail(800, CalibrationMemory::FoldTail{}); },
            std::nullopt, std::nullopt, 800},
    };
    for (const auto& c : cases) {
        CalibrationMemory memory;
        c.setUp(memory);
        const auto probe
            = c.probe ? std::optional(CollapseLengthChoice{*c.probe, CollapseLengthSource::trial}) : std::nullopt;
        // The identifier is in capitals while the lengths were stored from kApp, which shows that
        // the lookup ignores letter case.
        EXPECT_EQ(memory.collapseLength("COM.EXAMPLE.EDITOR", laptop(), probe, c.fallback).length, c.expected)
            << c.name;
    }
}

TEST(CollapseLengthChoice, RecordingConfirmsTheCliffOnlyNearTheUpperBound)
{
    CalibrationMemory memory;
    EXPECT_EQ(memory.recordCollapseLength(32, kApp, true, 12, laptop(), std::nullopt), LengthRecordOutcome::nothing);
    EXPECT_EQ(
        memory.recordCollapseLength(600, kApp, false, 12, laptop(), std::nullopt), LengthRecordOutcome::lengthsChanged);
    // The length is kept although it is not known-good, but the minimum stays unset and the gap of
    // 12 passed with it is dropped.
    EXPECT_EQ(memory.lengths().length(kLaptopScreen, kApp), 600);
    EXPECT_FALSE(memory.lengths().knownGoodMin(kLaptopScreen));
    EXPECT_FALSE(memory.lengths().knownGoodGap(kLaptopScreen));

    // A known-good minimum of 700 (below 768) does not confirm the cliff.
    EXPECT_EQ(
        memory.recordCollapseLength(700, kApp, true, 12, laptop(), std::nullopt), LengthRecordOutcome::lengthsChanged);
    EXPECT_EQ(memory.lengths().knownGoodGap(kLaptopScreen), 12);
    EXPECT_EQ(memory.recordCollapseLength(800, kApp, true, std::nullopt, laptop(), std::nullopt),
        LengthRecordOutcome::lengthsChanged);
    // 800 is itself above 768, but the screen's known-good minimum is still 700 from the call
    // before, and it is the minimum that has to be near the bound.
    EXPECT_FALSE(memory.cliffCache());

    // The cliff record of this configuration is never lowered; its gap comes from the caller,
    // else the search, else the record.
    CalibrationMemory confirmed;
    confirmed.recordScreenCliff(CliffRecord{kLaptopScreen, 820, 9});
    EXPECT_EQ(
        confirmed.recordCollapseLength(800, kApp, true, std::nullopt, laptop(), 11), LengthRecordOutcome::cliffChanged);
    // The length stays at 820 because 800 would lower it; the gap becomes the search's 11, which
    // goes before the record's 9.
    EXPECT_EQ(confirmed.cliffCache(), (CliffRecord{kLaptopScreen, 820, 11}));
    confirmed.recordCollapseLength(810, kApp, true, std::nullopt, laptop(), std::nullopt);
    EXPECT_EQ(confirmed.cliffCache(), (CliffRecord{kLaptopScreen, 820, 11}));
    // The screen's known-good minimum is still 800, so even a good 830 does not raise the record
    // above 820.
    confirmed.recordCollapseLength(830, kApp, true, -1, laptop(), 11);
    EXPECT_EQ(confirmed.cliffCache(), (CliffRecord{kLaptopScreen, 820, -1}))
        << "a gap passed in is taken even when unknown";

    // Another configuration's record is replaced.
    CalibrationMemory replaced;
    replaced.recordScreenCliff(CliffRecord{kOtherScreen, 900, 5});
    replaced.recordCollapseLength(790, kApp, true, std::nullopt, laptop(), std::nullopt);
    // The length comes from this screen's 790, not from the longer 900 of the other configuration.
    // The gap of 5 is carried over, as neither the caller nor a search gave a newer one.
    EXPECT_EQ(replaced.cliffCache(), (CliffRecord{kLaptopScreen, 790, 5}));

    replaced.forgetCollapseLength("COM.example.editor", laptop());
    // Forgetting clears the application's own length but leaves its known-good maximum.
    EXPECT_FALSE(replaced.lengths().length(kLaptopScreen, kApp));
    EXPECT_EQ(replaced.lengths().knownGoodMax(kLaptopScreen, kApp), 790);
}

TEST(CollapseLengthChoice, ThePinnedGapGoesWithTheCliffRecordAndSaysWhichKeysToWrite)
{
    using Outcome = LengthRecordOutcome;
    CalibrationMemory memory;
    // Zero is no gap, and the next call finds nothing stored to forget, so neither asks for a
    // write.
    EXPECT_EQ(memory.rememberPinnedGap(0, kLaptopScreen), Outcome::nothing);
    EXPECT_EQ(memory.forgetPinnedGap(kLaptopScreen), Outcome::nothing);
    EXPECT_EQ(memory.rememberPinnedGap(12, kLaptopScreen), Outcome::lengthsChanged) << "no record to carry it";
    EXPECT_EQ(memory.lengths().knownGoodGap(kLaptopScreen), 12);
    EXPECT_EQ(memory.forgetPinnedGap(kLaptopScreen), Outcome::lengthsChanged);
    EXPECT_FALSE(memory.lengths().knownGoodGap(kLaptopScreen));

    // A record of any configuration carries the gap; forgotten, it goes from both, or the next
    // launch would seed the screen's gap from the record's again.
    memory.recordScreenCliff(CliffRecord{kOtherScreen, 820, 9});
    EXPECT_EQ(memory.rememberPinnedGap(14, kLaptopScreen), Outcome::cliffChanged);
    EXPECT_EQ(memory.cliffCache(), (CliffRecord{kOtherScreen, 820, 14}));
    EXPECT_EQ(memory.forgetPinnedGap(kLaptopScreen), Outcome::cliffChanged);
    // −1 marks the gap as unknown; the record itself and its length of 820 stay.
    EXPECT_EQ(memory.cliffCache(), (CliffRecord{kOtherScreen, 820, -1}));
    EXPECT_FALSE(memory.lengths().knownGoodGap(kLaptopScreen));
    EXPECT_EQ(memory.forgetPinnedGap(kLaptopScreen), Outcome::nothing);

    // A gap kept from an earlier run is a guess until a reading confirms or replaces it.
    EXPECT_TRUE(memory.seedPinnedGapIfMissing(10, laptop()));
    memory.markPinnedGapsKept();
    EXPECT_TRUE(memory.lengths().gapIsKept(kLaptopScreen));
    memory.confirmPinnedGap(kLaptopScreen);
    EXPECT_FALSE(memory.lengths().gapIsKept(kLaptopScreen));
}

TEST(CollapseLengthChoice, FoldTailsGrowOnceConfirmOnceAndRevert)
{
    CalibrationMemory memory;
    // 520 − 500 − 8 leaves 12 uncovered, so the tail is 800 + 12 = 812, with 800 kept as its base
    // and not yet verified.
    EXPECT_EQ(memory.noteCollapseFoldTail(800, 520, 500, false, kApp, kLaptopScreen, 1728), 12);
    EXPECT_EQ(memory.foldTails().at(appKey()), (CalibrationMemory::FoldTail{812, 800, false}));
    EXPECT_FALSE(memory.noteCollapseFoldTail(800, 600, 500, false, kApp, kLaptopScreen, 1728)) << "a tail exists";
    EXPECT_EQ(memory.foldTail(appKey()), 812);

    // The length has to come within a point of the tail's 812: 810.5 is 1.5 short, 811 is close
    // enough.
    EXPECT_FALSE(memory.rememberVerifiedCollapseFoldTail(appKey(), 810.5));
    EXPECT_TRUE(memory.rememberVerifiedCollapseFoldTail(appKey(), 811));
    EXPECT_FALSE(memory.rememberVerifiedCollapseFoldTail(appKey(), 812)) << "only the first time";

    // These three verdicts do not show that the tail was too long, so they leave it in place; an
    // ejection takes back even a verified tail.
    for (const auto verdict : {Verdict::shifted, Verdict::unread, Verdict::laidOut})
        EXPECT_FALSE(memory.revertCollapseFoldTailIfRejected(verdict, kApp, kLaptopScreen));
    EXPECT_TRUE(memory.revertCollapseFoldTailIfRejected(Verdict::ejected, kApp, kLaptopScreen));
    // The entry stays in the map as a rejected one instead of being erased. That is what stops the
    // last call, whose numbers gave 12 at the start, from growing the same tail again.
    EXPECT_TRUE(memory.foldTails().at(appKey()).rejected());
    EXPECT_FALSE(memory.foldTails().at(appKey()).verified);
    EXPECT_FALSE(memory.foldTailBase(appKey()));
    EXPECT_FALSE(memory.noteCollapseFoldTail(800, 520, 500, false, kApp, kLaptopScreen, 1728)) << "rejected grows none";
}
