// A virtual day of seeded random use on the default desktop, checked after every step and at
// rest. A failure prints the seed, the step and how to replay it with tovalin_soak (add --classic
// for the fixed seeds of SoakDay).

#include "tests/soak/SoakRun.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using tovalin::soak::runSoak;
using tovalin::soak::SoakOptions;

/// Fixed seeds whose bar, judged at every layout, shows an item left of the always-hidden divider
/// in view while not open whole. Each runs with the menu-bar framework until its activations fail;
/// the separators take over, and the first fold search after that probes with the divider beside
/// the fold, every hidden item in view (in 1030, 2262, 4182, 4198, 7267 and 50162 the shelf is
/// held instead, its divider short of the menus on a wide display). Judged at rest only until the
/// bar keeps the hidden items off while it measures and while the shelf is held.
const std::set<uint64_t> kJudgedAtRestOnly = {3, 7, 14, 16, 328, 1017, 1030, 1113, 2076, 2124, 2262, 3130, 3176, 4182,
    4189, 4198, 5138, 7267, 7569, 7917, 9179, 30437, 43342, 49413, 49887, 50162, 51124, 60831, 82674, 200625, 201066,
    201083, 201802, 201908, 113716, 115213};

/// A day of `options`: every check holds over more than a hundred steps.
void expectADayHolds(const SoakOptions& options)
{
    const auto result = runSoak(options);
    EXPECT_TRUE(result.passed) << result.report(options.seed);
    EXPECT_GT(result.steps, 100) << result.report(options.seed);
}

class SoakDay : public ::testing::TestWithParam<uint64_t> { };

TEST_P(SoakDay, EveryCheckHoldsAndATerminateShowsEveryItem)
{
    SoakOptions options;
    options.seed = GetParam();
    // These seeds name what they found in the world they were found in.
    options.classicWorld = true;
    options.everyMoment = !kJudgedAtRestOnly.contains(options.seed);
    expectADayHolds(options);
}

// Fixed seeds that between them start for the first time and later, with separators and with
// the menu-bar framework; 14 and 16 drag the own items out of order, which only the order check
// and its repair put right; all but 1 switch between Mail's long menus and short-menu
// applications, and each of them unplugs an external screen that held the bar or stood beside it.
// 40 takes Accessibility away twice while the separators fold, and 1017 once, on a wide display
// beside the laptop, just before an application quits while folded; 328 stops the menu-bar
// framework's answers after three presses of the hot key. 1030 leaves the separators folding on
// a wide display after the framework failed, with Accessibility taken back, so only the divider
// tells where the menus end; in 1113 the front application quits and none comes after it; 2076
// starts the shelf's discovery through the framework just before a long rest; in 2262 a deep
// expansion on a wide display folds again after its idle minute, just before a rest ends, and the
// search it begins still probes when the rest is judged. 2124 takes Accessibility back and widens
// the clock under a fold beside Mail's long menus, and later leaves a short-menus application in
// front without it. 3130, without Accessibility on a 1920-pt display, widens the clock a few
// points under a fold verified good beside Mail's menus, at the length and application the gap
// was last taken for. 3176 takes Accessibility back while a deep expansion on a wide display is
// open, which folds again after its idle minute a few seconds before a rest ends: the placeholder
// has to reach the divider in view beside two folded items, and push it off, before the judge.
// Without Accessibility, a 3008-pt display above takes the menu bar in 4182 with one folded item
// beside short unread menus, and in 4189 with nothing folded; 4198 ⌘-drags the arrow away from
// the fold while folded. In 7267 a pinned item quits while the first search after the framework
// failed probes; in 7569 and 7917 the displays change under a fold beside a wide display's menus
// that neither reference can judge, which holds the placeholder at its least length. In 5138,
// without Accessibility, Files folds after an application with short menus, and the divider
// crosses its menus' end beside the one folded item left; in 9179 the clock widens as an
// application quits, and pushes a fold verified good beside Files' menus into them. In 30437 a
// fold learnt beside short menus cuts Mail's, whose end was read, and a deep expansion cuts the
// search that followed short; it folds again after its idle minute just before a rest ends. In
// 43342 an application with short menus and then Editor come to the front of a fold that neither
// reference can judge, and the clock narrows under it: the placeholder is fitted to the room
// beside Editor's menus, not held at the room it took beside the short ones. In 60831 so many
// items stand pinned on the notched laptop that the leftmost of them sit behind the notch, open
// and folded alike, while the fold beside Chat's menus hides what it should. In 50162 every item
// but the pinned ones is placed hidden, and 微信, whose short menus are never read, comes to the
// front of the 2560-pt display that holds the bar: the placeholder takes the room beside the fold
// in a few checks, not by the divider's width at each. In 82674 a fold tail beside 微信's short
// menus is given up on a layout neither reference can judge, and the clock narrows under the
// shorter fold: the placeholder is fitted to the room beside the fold at its new length, not held
// to the room it took beside the longer one. In 49413 微信 comes to the front while a search for
// Mail probes, and a guide opens the bar before it ends; in 51124 Mail comes to the front while a
// search probes, which gives up: the activation counts once the bar is open, and the fold laid out
// next is checked for the application in front. In 49887 a launch's apply fits the placeholder
// beside Mail's menus on a 2560-pt display, on a fold neither reference can judge, to less room
// than a check had fitted it to; the clock narrows and the placeholder follows the room, short of
// what the check fitted.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, SoakDay,
    ::testing::Values(1, 3, 5, 7, 14, 16, 40, 328, 1017, 1030, 1113, 2076, 2124, 2262, 3130, 3176, 4182, 4189, 4198,
        5138, 7267, 7569, 7917, 9179, 30437, 43342, 49413, 49887, 50162, 51124, 60831, 82674));

/// A seed of the world with restarts, and whether it was found with applications with items in
/// two zones, with displays and menus changing and with a later start onboarded, so each seed
/// keeps the world it was found in.
struct RestartSeed {
    uint64_t seed;
    bool twoZoneApplications;
    bool screenAndMenuChanges = false;
    bool laterStartOnboarded = false;
};

void PrintTo(const RestartSeed& seed, std::ostream* out)
{
    *out << "seed " << seed.seed << (seed.twoZoneApplications ? " with" : " without") << " two-zone applications"
         << (seed.screenAndMenuChanges ? ", displays and menus changing" : "")
         << (seed.laterStartOnboarded ? ", onboarded at a later start" : "");
}

class SoakDayWithRestarts : public ::testing::TestWithParam<RestartSeed> { };

TEST_P(SoakDayWithRestarts, EveryCheckHoldsAndATerminateShowsEveryItem)
{
    SoakOptions options;
    options.seed = GetParam().seed;
    options.twoZoneApplications = GetParam().twoZoneApplications;
    options.screenAndMenuChanges = GetParam().screenAndMenuChanges;
    options.laterStartOnboarded = GetParam().laterStartOnboarded;
    options.everyMoment = !kJudgedAtRestOnly.contains(options.seed);
    expectADayHolds(options);
}

// Restarts with applications coming and going between runs. In 100007 and 100053 the shelf once
// listed a pinned item (a visitor, Tunnel VPN) under Pinned after it was ⌘-dragged beyond the
// divider, and in 100014 within a minute of the start; in 100054 a folded one under Folded after
// it was dragged beyond the divider, in 100044 after it was dragged right of the fold. With items
// in two zones, a rest shorter than the program's reading of the bar once held what the bar
// showed against the shelf: in 200625 a ⌘-drag into the folded zone ended in a 0.2 s rest on the
// bar open whole; in 201066 and 201083 a visitor just launched was seen in a 0.2 s rest after the
// bar opened whole; in 201802 a ⌘-drag left a 0.3 s rest on the open bar; in 201908 a ⌘-drag to
// the pinned zone ended in a 1.3 s rest, before its drop had settled. In 111119 a ⌘-drag of 微信,
// behind the notch, did nothing, yet counted as a reading of a bar where Pinned Visitor, dropped
// among the hidden items on the bar open whole beside Chat's long menus, which pushed it off
// unread, had come into view once Screen Recorder came to the front; in 113716 and
// 115213 the bar opened whole beside long menus that pushed an item off (the formatting-name
// application, Hung Helper), and a short-menus application came to the front before the rest:
// the item came into view after the program read the bar. In 500267, folded beside a fold near
// the per-item cap, 微信 with its short menus came to the front: for the second before the change
// settled, the hidden items came into view beside the fold's old length. In 510922 the clock
// widened under the fold and Password Vault came to the front in the same instant: the divider's
// length beside the new menus, worked out beside the fold's old length, came out shorter than the
// folded length it had, and the hidden items came into view for the second the change settles.
// In 510680 the bar went to a wider display beside a divider whose place nothing told, which
// rested it at its least length as the bar moved; in 510112 it came back to the laptop with the
// fold measured beside the wider one, longer than an item may be there, which ejected it; in
// 510560, beside menus that could not be read, the search on the new display left the divider
// short of them. Each time the hidden items came into view.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, SoakDayWithRestarts,
    ::testing::Values(RestartSeed{100007, false}, RestartSeed{100014, false}, RestartSeed{100044, false},
        RestartSeed{100053, false}, RestartSeed{100054, false}, RestartSeed{200625, true}, RestartSeed{201066, true},
        RestartSeed{201083, true}, RestartSeed{201802, true}, RestartSeed{201908, true}, RestartSeed{111119, true},
        RestartSeed{113716, true}, RestartSeed{115213, true}, RestartSeed{500267, true, true, true},
        RestartSeed{510922, true, true, true}, RestartSeed{510680, true, true, true},
        RestartSeed{510112, true, true, true}, RestartSeed{510560, true, true, true}));

} // namespace
