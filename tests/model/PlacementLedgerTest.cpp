/*
 * Checks how the program remembers where each application's item was placed, and when it stops
 * believing that. The transitions are plain functions from one snapshot to the next; the ledger
 * applies them, stores the result in the defaults, logs and tells its observers. A pinned
 * application that quits and starts again loses its confirmation and moves to the attention set,
 * where it stays until confirmed anew. Changes made on other threads wait for the main queue.
 */
#include "app/SettingsKeys.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/PlacementPolicy.h"
#include "tests/support/EnvironmentFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tovalin;
using platform::PropertyValue;

namespace {

class PlacementLedger : public tovalin::testing::EnvironmentFixture {
protected:
    // Tests that seed stored values write them to the defaults before their first call here, so
    // that the ledger finds them when it loads.
    MenuBarPlacementLedger& ledger() { return MenuBarPlacementLedger::shared(); }
    // Keeps only the placement lines, in the order logged, so that exact comparisons are not
    // disturbed by other messages in the same category.
    std::vector<std::string> ledgerLines() const
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines("menubar"))
            if (line.starts_with("tovalin placement"))
                out.push_back(line);
        return out;
    }
    void setOs(int major)
    {
        system.update([major](auto& v) { v.osMajorVersion = major; });
    }
};

} // namespace

// Follows one application through the whole cycle: confirmed, awaiting relaunch after it quits,
// then in attention after it starts. Identifiers are stored in lower case, so "X.Y.App" and
// "x.y.APP" are the same entry.
TEST(PlacementLedgerTransitions, StateTable)
{
    using P = PlacementLedgerSnapshot;
    namespace Policy = PlacementPolicy;
    P empty;
    P pinned = Policy::confirm(empty, "X.Y.App", "always_visible");
    EXPECT_EQ(pinned.confirmed, (std::map<std::string, std::string>{{"x.y.app", "always_visible"}}));

    P awaiting = Policy::noteTerminated(pinned, "x.y.APP");
    EXPECT_EQ(awaiting.awaitingRelaunch, (std::set<std::string>{"x.y.app"}));
    // A repeated termination changes nothing, so duplicate notices of the same event do no harm.
    EXPECT_EQ(Policy::noteTerminated(awaiting, "x.y.app"), awaiting);

    P attention = Policy::noteLaunched(awaiting, "x.y.app");
    EXPECT_TRUE(attention.confirmed.empty());
    EXPECT_EQ(attention.attention, (std::set<std::string>{"x.y.app"}));
    EXPECT_TRUE(attention.awaitingRelaunch.empty());
    // Once in attention the application has no confirmation left to lose. Neither another launch
    // nor another termination moves it.
    EXPECT_EQ(Policy::noteLaunched(attention, "x.y.app"), attention);
    EXPECT_EQ(Policy::noteTerminated(attention, "x.y.app"), attention);

    // Only a confirmation leaves attention, and it also ends a pending relaunch.
    P reconfirmed = Policy::confirm(attention, "x.y.app", "hidden");
    EXPECT_EQ(reconfirmed, (P{{{"x.y.app", "hidden"}}, {}, {}}));
    EXPECT_EQ(Policy::confirm(awaiting, "x.y.app", "always_hidden").awaitingRelaunch, std::set<std::string>{});

    // A folded confirmation survives a relaunch.
    P folded = Policy::confirm(empty, "a.b", "hidden");
    // The whole snapshot must equal the one before the relaunch, so no leftover wait or attention
    // entry is allowed either.
    EXPECT_EQ(Policy::noteLaunched(Policy::noteTerminated(folded, "a.b"), "a.b"), folded);

    // Absent and empty identifiers change nothing.
    EXPECT_EQ(Policy::confirm(pinned, "", "hidden"), pinned);
    EXPECT_EQ(Policy::noteTerminated(pinned, std::nullopt), pinned);
    EXPECT_EQ(Policy::noteLaunched(awaiting, std::nullopt), awaiting);
}

// The second launch finds no relaunch pending, so there is one displace line and not two. The
// termination logs nothing. Spelling the identifier in three ways checks that each entry point
// lowers the case itself.
TEST_F(PlacementLedger, RelaunchOfAPinnedAppDisplacesItOnceAndIsStored)
{
    ledger().confirm("Com.Example.Menu", ItemCategory::alwaysVisible);
    ledger().noteTerminated(std::string_view("com.example.menu"));
    EXPECT_EQ(ledger().snapshot().awaitingRelaunch, std::set<std::string>{"com.example.menu"});
    ledger().noteLaunched(std::string_view("COM.EXAMPLE.MENU"));
    ledger().noteLaunched(std::string_view("COM.EXAMPLE.MENU"));

    EXPECT_EQ(ledger().confirmedCategory("com.example.menu"), std::nullopt);
    EXPECT_EQ(ledger().snapshot().attention, std::set<std::string>{"com.example.menu"});
    EXPECT_EQ(ledgerLines(),
        (std::vector<std::string>{
            "tovalin placement confirm bundle=com.example.menu category=always_visible",
            "tovalin placement displace bundle=com.example.menu reason=relaunch",
        }));
    // Losing the last confirmation stores an empty dictionary; the key is not removed.
    EXPECT_EQ(defaults.object(SettingsKeys::placementSeated.name), PropertyValue(PropertyValue::Dictionary{}));
    EXPECT_EQ(defaults.object(SettingsKeys::placementAttention.name), PropertyValue::stringArray({"com.example.menu"}));
}

// Neither call changes the snapshot, yet each publishes once, and both keys end up stored. Only
// the confirmation writes a log line, even for an empty identifier. Observers are told before the
// change, so snapshot() inside the callback still gives the old state.
TEST_F(PlacementLedger, EveryOperationPublishesAndStoresEvenWithoutAChange)
{
    std::vector<PlacementLedgerSnapshot> before;
    auto sub
        = ledger().onSnapshotWillChange([&](const PlacementLedgerSnapshot&) { before.push_back(ledger().snapshot()); });
    ledger().confirm("", ItemCategory::hidden);
    ledger().noteLaunched(std::nullopt);
    EXPECT_EQ(before.size(), 2u);
    EXPECT_TRUE(defaults.has(SettingsKeys::placementSeated.name));
    EXPECT_TRUE(defaults.has(SettingsKeys::placementAttention.name));
    EXPECT_EQ(ledgerLines(), std::vector<std::string>{"tovalin placement confirm bundle= category=hidden"});
}

// "B" and "b" become one entry and the empty string is dropped, which leaves a and b and a count
// of 2. An empty request is still logged, with a count of 0.
TEST_F(PlacementLedger, ConfirmAlwaysVisibleLowerCasesDeduplicatesAndSorts)
{
    ledger().confirmAlwaysVisible({"B", "a", "b", ""});
    EXPECT_EQ(ledger().snapshot().confirmed,
        (std::map<std::string, std::string>{{"a", "always_visible"}, {"b", "always_visible"}}));
    ledger().confirmAlwaysVisible({});
    EXPECT_EQ(ledgerLines(),
        (std::vector<std::string>{
            "tovalin placement confirm category=always_visible count=2 bundles=a,b",
            "tovalin placement confirm category=always_visible count=0 bundles=",
        }));
}

TEST_F(PlacementLedger, LoadsStoredStateButNotTheRelaunchWait)
{
    {
        // The first ledger is destroyed at the end of this block, so only what it wrote to the
        // defaults reaches the second one. A shared ledger could not show this.
        MenuBarPlacementLedger first(env);
        first.confirm("x.pinned", ItemCategory::alwaysVisible);
        first.noteTerminated(std::string_view("x.pinned"));
    }
    MenuBarPlacementLedger restarted(env);
    // The wait for a relaunch is not stored, so this launch finds none pending and the application
    // keeps its confirmed place.
    restarted.noteLaunched(std::string_view("x.pinned"));
    EXPECT_EQ(restarted.confirmedCategory("X.PINNED"), "always_visible");
    EXPECT_TRUE(restarted.snapshot().attention.empty());
}

TEST_F(PlacementLedger, MalformedStoredEntriesAreSkippedAndLoggedNotAllLost)
{
    // The bad entries sit between good ones, to show that loading goes on after a value of the
    // wrong type. A bad confirmation is logged by its identifier, bad attention entries only by
    // their number.
    defaults.set(SettingsKeys::placementSeated.name,
        PropertyValue::Dictionary{{"a.good", "hidden"}, {"b.bad", 7}, {"c.good", "always_visible"}});
    defaults.set(SettingsKeys::placementAttention.name, PropertyValue::Array{"x.one", true, "x.two"});
    auto& loaded = ledger();
    EXPECT_EQ(loaded.snapshot().confirmed,
        (std::map<std::string, std::string>{{"a.good", "hidden"}, {"c.good", "always_visible"}}));
    EXPECT_EQ(loaded.snapshot().attention, (std::set<std::string>{"x.one", "x.two"}));
    EXPECT_TRUE(log.contains("menubar", "skipped malformed confirmation bundle=b.bad"));
    EXPECT_TRUE(log.contains("menubar", "skipped malformed attention entries count=1"));

    // The next write keeps the good entries.
    loaded.confirm("d.new", ItemCategory::alwaysHidden);
    // Two good entries survived the load and one was added, which makes three; b.bad is not
    // written back.
    EXPECT_EQ(defaults.readStringMap(SettingsKeys::placementSeated.name).value.size(), 3u);
}

// Here the stored value as a whole has the wrong type, so there are no entries to rescue. Each key
// is reported on its own line with the type that was found.
TEST_F(PlacementLedger, StoredValuesOfAnotherKindLoadEmptyWithALogLine)
{
    defaults.set(SettingsKeys::placementSeated.name, "oops");
    defaults.set(SettingsKeys::placementAttention.name, 3);
    EXPECT_EQ(ledger().snapshot(), PlacementLedgerSnapshot{});
    EXPECT_TRUE(log.contains("menubar", "ignored stored confirmations of type string"));
    EXPECT_TRUE(log.contains("menubar", "ignored stored attention of type integer"));
}

// Before 26 the observed zone has no say: x.pinned is in place although no zone was seen, and
// x.relaunched is out of place although it was seen where it belongs. From 26 on the observed zone
// decides, and both answers turn round. The same ledger is asked under both versions, so the
// version must be read at each question and not kept.
TEST_F(PlacementLedger, OutOfPlaceConsultsTheLedgerOnlyBefore26)
{
    ledger().confirm("x.pinned", ItemCategory::alwaysVisible);
    ledger().confirm("x.relaunched", ItemCategory::alwaysVisible);
    ledger().noteTerminated(std::string_view("x.relaunched"));
    ledger().noteLaunched(std::string_view("x.relaunched"));

    setOs(25);
    EXPECT_FALSE(ledger().isOutOfPlace("X.Pinned", ItemCategory::alwaysVisible, std::nullopt));
    EXPECT_TRUE(ledger().isOutOfPlace("x.relaunched", ItemCategory::alwaysVisible, "always_visible"));

    setOs(26);
    EXPECT_TRUE(ledger().isOutOfPlace("x.pinned", ItemCategory::alwaysVisible, std::nullopt));
    EXPECT_FALSE(ledger().isOutOfPlace("x.relaunched", ItemCategory::alwaysVisible, "always_visible"));
}

TEST_F(PlacementLedger, MutationFromAnotherThreadRunsOnTheMainQueue)
{
    // The ledger is fetched on the main thread before the worker starts, so the worker only makes
    // the change.
    auto& l = ledger();
    std::thread([&] { l.confirm("x.worker", ItemCategory::hidden); }).join();
    // The worker has finished by now, but its change is only queued; it takes effect when the main
    // queue runs.
    EXPECT_EQ(l.confirmedCategory("x.worker"), std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(l.confirmedCategory("x.worker"), "hidden");
}
