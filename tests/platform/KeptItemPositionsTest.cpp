// Other applications' item positions across restarts of the simulated desktop, kept in its own
// file beside the program's settings: what the user placed stays placed, the scenario places
// only what was never placed, and no file can crash the desktop or move an item.

#include "platform/AtomicFile.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tovalin;
namespace fs = std::filesystem;

namespace {

/// One run of the simulated desktop on the default laptop, keeping positions in `file`.
struct DesktopRun {
    DesktopRun(const fs::path& file, sim::Scenario scenario = sim::defaultScenario())
        : desktop(host(file), std::move(scenario))
    {
    }

    sim::DesktopHost host(const fs::path& file)
    {
        auto h = sim::DesktopHost::onVirtualLoop(loop, defaults, system);
        h.keptPositionsFile = file;
        h.reportKept = [this](std::string_view line) { reports.emplace_back(line); };
        return h;
    }

    /// Other applications' items, right to left.
    std::vector<std::string> order() const
    {
        std::vector<std::string> out;
        for (const auto& item : desktop.statusBar().orderedItems())
            if (!item->owner().systemSide && !item->owner().ownProcess)
                out.push_back(item->owner().label);
        return out;
    }
    /// Whether `right` stands right of `left`.
    bool rightOf(const std::string& right, const std::string& left) const
    {
        const auto names = order();
        const auto r = std::find(names.begin(), names.end(), right);
        const auto l = std::find(names.begin(), names.end(), left);
        return r != names.end() && l != names.end() && r < l;
    }
    void drag(const std::string& item, const std::string& onto)
    {
        desktop.settle();
        ASSERT_TRUE(desktop.commandDrag(item, onto)) << item;
        loop.advance(1);
    }

    std::vector<std::string> reports;
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop;
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class KeptItemPositionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = sim::KeptItemPositions::besideSettings(dir / "tovalin" / "com.zellaklabs.tovalin.direct.plist");
    }

    tovalin::testing::TemporaryFolder folder{"tovalin-kept"};
    const fs::path dir = folder.path();
    fs::path file;
};

} // namespace

TEST_F(KeptItemPositionsTest, WhatTheUserPlacedStaysPlacedAcrossRestartsAndTheScenarioPlacesOnlyWhatIsNew)
{
    {
        DesktopRun first(file);
        ASSERT_TRUE(first.rightOf("Tunnel VPN", "Music Mini")) << "the scenario's arrangement";
        first.drag("Music Mini", "Tunnel VPN");
        ASSERT_TRUE(first.rightOf("Music Mini", "Tunnel VPN"));
    }
    EXPECT_EQ(file.parent_path().filename(), "tovalin") << "beside the program's settings";

    // The next start's scenario moves Weather and brings an application never seen before.
    auto scenario = sim::defaultScenario();
    for (auto& app : scenario.apps) {
        if (app.name == "Weather")
            app.items.front().position = 1;
    }
    sim::AppSetup fresh;
    fresh.bundleIdentifier = "com.example.fresh";
    fresh.name = "Fresh";
    fresh.activationPolicy = platform::ActivationPolicy::accessory;
    fresh.items = {sim::ItemSetup{}};
    fresh.items.front().position = 0.5;
    scenario.apps.push_back(fresh);
    const auto firstOrder = [&] {
        DesktopRun second(file, scenario);
        EXPECT_TRUE(second.reports.empty()) << second.reports.front();
        EXPECT_TRUE(second.rightOf("Music Mini", "Tunnel VPN")) << "the user's arrangement";
        EXPECT_TRUE(second.rightOf("Clipboard", "18°")) << "Weather stays where it first stood";
        EXPECT_EQ(second.order().front(), "Fresh") << "a new item takes the scenario's place";
        return second.order();
    }();

    // Nothing moved in that run: the third start is the same.
    DesktopRun third(file, scenario);
    EXPECT_EQ(third.order(), firstOrder);
    EXPECT_EQ(readAll(file).find("com.zellaklabs"), std::string::npos) << "the program's own positions are its own";
}

TEST_F(KeptItemPositionsTest, WithoutAFileEachLoadStartsFromTheScenario)
{
    DesktopRun run({});
    run.drag("Music Mini", "Tunnel VPN");
    ASSERT_TRUE(run.rightOf("Music Mini", "Tunnel VPN"));
    run.desktop.load(sim::defaultScenario());
    EXPECT_TRUE(run.rightOf("Tunnel VPN", "Music Mini"));
    EXPECT_FALSE(fs::exists(file));
}

// Quitting and launching again within a run: the bar keeps each application's positions, also
// those of an item the scenario never placed.
TEST_F(KeptItemPositionsTest, AnApplicationLaunchedAgainWithinARunKeepsItsPlaces)
{
    DesktopRun run({});
    run.drag("Music Mini", "Tunnel VPN");
    ASSERT_TRUE(run.desktop.launch("com.example.pomodoro"));
    ASSERT_TRUE(run.desktop.launch("com.example.recorder"));
    run.loop.advance(1);
    ASSERT_TRUE(run.rightOf("Pomodoro", "Screen Recorder"));

    for (const char* bundle : {"com.example.musicmini", "com.example.pomodoro"}) {
        ASSERT_TRUE(run.desktop.quit(bundle));
        run.loop.advance(1);
        ASSERT_TRUE(run.desktop.launch(bundle));
        run.loop.advance(1);
    }
    EXPECT_TRUE(run.rightOf("Music Mini", "Tunnel VPN"));
    EXPECT_TRUE(run.rightOf("Pomodoro", "Screen Recorder")) << "not placed anew left of the rest";
}

// Two desktops on one folder, each moving an item: the file keeps both moves, and a position one
// merely placed an item at does not undo the other's move.
TEST_F(KeptItemPositionsTest, TwoRunsOnOneFolderKeepEachOthersMoves)
{
    {
        DesktopRun first(file);
        DesktopRun second(file);
        first.drag("Music Mini", "Tunnel VPN");
        second.drag("Clipboard", "Tunnel VPN");
        second.desktop.saveKeptPositions();
        ASSERT_TRUE(second.desktop.launch("com.example.pomodoro"));
    }
    DesktopRun next(file);
    EXPECT_TRUE(next.rightOf("Music Mini", "Tunnel VPN"));
    EXPECT_TRUE(next.rightOf("Clipboard", "Tunnel VPN"));
}

namespace {

struct UnusableContents {
    const char* name;
    std::string bytes;
};

std::string nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

std::string positionsOf(const std::string& bundle, const std::string& item, const std::string& position)
{
    return R"({"itemPositions": {")" + bundle + R"(": {")" + item + R"(": )" + position + "}}}";
}

} // namespace

// Files whose contents the desktop cannot use: a line says so, the scenario's positions stand,
// the file is kept aside as it was, and what the user moves next is kept again.
TEST_F(KeptItemPositionsTest, AnUnusableFileIsReportedSetAsideAndTheScenarioStands)
{
    const std::vector<UnusableContents> cases{
        {"not JSON", R"({"itemPositions": {"com.example.musicmini": {"Item-0": 0.5})"},
        {"empty", ""},
        {"bytes that are no text", std::string("{\"itemPositions\": {\"\xff\xfe\": {}}}")},
        {"a list", "[]"},
        {"another form", R"({"itemPositions": [], "more": 1})"},
        {"an unknown field", R"({"itemPositions": {}, "more": 1})"},
        {"a position as text", positionsOf("com.example.musicmini", "Item-0", R"("0.5")")},
        {"a position past any screen", positionsOf("com.example.musicmini", "Item-0", "1e308")},
        {"nesting past the form", positionsOf("com.example.musicmini", "Item-0", R"({"x": 1})")},
        {"nesting without end", nested(100000)},
        {"a name no application gives", positionsOf(std::string(2000, 'm'), "Item-0", "0.5")},
        {"a file past the largest", std::string(sim::KeptItemPositions::kLargestFile + 1, ' ')},
    };
    for (const auto& c : cases) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        fs::path aside = file;
        aside += ".unreadable";
        {
            DesktopRun run(file);
            ASSERT_EQ(run.reports.size(), 1u) << c.name;
            EXPECT_NE(run.reports.front().find("cannot be used"), std::string::npos) << run.reports.front();
            EXPECT_NE(run.reports.front().find("the scenario's item positions stand"), std::string::npos) << c.name;
            EXPECT_TRUE(run.rightOf("Tunnel VPN", "Music Mini")) << c.name;
            EXPECT_EQ(readAll(aside), c.bytes) << c.name;
            run.drag("Music Mini", "Tunnel VPN");
        }
        DesktopRun next(file);
        EXPECT_TRUE(next.reports.empty()) << c.name;
        EXPECT_TRUE(next.rightOf("Music Mini", "Tunnel VPN")) << c.name;
        fs::remove(file);
    }
}

// What is no file at all is left as it is: the start neither waits on a pipe nor reads a device
// without end, and nothing is written over it.
TEST_F(KeptItemPositionsTest, APathThatIsNoFileIsLeftAloneAndNotWrittenOver)
{
    for (const std::string kind : {"a named pipe", "a device", "a folder"}) {
        fs::create_directories(file.parent_path());
        if (kind == "a named pipe")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (kind == "a device")
            fs::create_symlink("/dev/zero", file);
        else
            fs::create_directory(file);
        const auto before = fs::symlink_status(file).type();
        {
            DesktopRun run(file);
            ASSERT_EQ(run.reports.size(), 1u) << kind;
            EXPECT_NE(run.reports.front().find("cannot read item positions"), std::string::npos) << kind;
            EXPECT_TRUE(run.rightOf("Tunnel VPN", "Music Mini")) << kind;
            run.drag("Music Mini", "Tunnel VPN");
            EXPECT_TRUE(run.rightOf("Music Mini", "Tunnel VPN")) << "the run keeps what was moved";
        }
        EXPECT_EQ(fs::symlink_status(file).type(), before) << kind;
        fs::remove_all(file);
    }
}

// A disk that fails the write: said once per failed write, kept for the run and written with the
// next change once the disk works again.
TEST_F(KeptItemPositionsTest, AFailedWriteIsReportedAndTriedAgain)
{
    DesktopRun run(file);
    run.loop.advance(sim::KeptItemPositions::kWriteDelaySeconds);
    ASSERT_TRUE(fs::exists(file)) << "the first start keeps where the bar placed every item";
    const auto previous = platform::setAtomicWriteFault(
        [](platform::AtomicWriteCall call) { return call == platform::AtomicWriteCall::rename ? EIO : 0; });
    run.drag("Music Mini", "Tunnel VPN");
    run.loop.advance(sim::KeptItemPositions::kWriteDelaySeconds);
    platform::setAtomicWriteFault(previous);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_NE(run.reports.front().find("not written"), std::string::npos) << run.reports.front();
    EXPECT_TRUE(run.rightOf("Music Mini", "Tunnel VPN"));

    run.drag("Clipboard", "Tunnel VPN");
    run.loop.advance(sim::KeptItemPositions::kWriteDelaySeconds);
    DesktopRun next(file);
    EXPECT_TRUE(next.rightOf("Music Mini", "Tunnel VPN"));
    EXPECT_TRUE(next.rightOf("Clipboard", "Tunnel VPN"));
}

// A file spoilt while the desktop runs: set aside at the next write, which keeps what the run
// knows, the positions read at its start included.
TEST_F(KeptItemPositionsTest, AFileSpoiltDuringARunIsWrittenAnewWithWhatTheRunKnows)
{
    {
        DesktopRun first(file);
        first.drag("Music Mini", "Tunnel VPN");
    }
    DesktopRun run(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{";
    run.drag("Clipboard", "Tunnel VPN");
    run.loop.advance(sim::KeptItemPositions::kWriteDelaySeconds);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_NE(run.reports.front().find("this run's item positions stand"), std::string::npos) << run.reports.front();

    DesktopRun next(file);
    EXPECT_TRUE(next.reports.empty());
    EXPECT_TRUE(next.rightOf("Music Mini", "Tunnel VPN"));
    EXPECT_TRUE(next.rightOf("Clipboard", "Tunnel VPN"));
}
