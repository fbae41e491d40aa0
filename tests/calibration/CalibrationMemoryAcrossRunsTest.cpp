// The calibration memory in the settings file: written in one run of the program, read in the
// next, and left alone while displays reconnect.

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "calibration/CalibrationMemoryStore.h"
#include "calibration/CollapseCalibration.h"
#include "platform/PlistUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tovalin;
using namespace tovalin::testing;
namespace fs = std::filesystem;

namespace {

/// One run of the program on the plain laptop (1512 pt, OS 27) over a settings file.
struct PlainRun {
    explicit PlainRun(const fs::path& file)
        : settings(file, [](const std::string&) {})
    {
    }

    platform::PlistUserDefaults settings;
    ProgramRun run{settings, plainScenario()};
};

class CalibrationMemoryAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two runs of the suite at once (two checkouts) out of each other's folders.
        dir = fs::temp_directory_path()
            / ("tovalin-memory-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.plist";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string fileText() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    fs::path file;
};

constexpr std::string_view kSmallLaptopKey = "1512x982@0,0";

TEST_F(CalibrationMemoryAcrossRuns, WhatOneRunRemembersTheNextRestores)
{
    {
        PlainRun firstRun(file);
        auto& first = firstRun.run;
        // A known-good length within the margin of the upper bound (724) confirms the cliff.
        CollapseCalibrationTestSeam::recordCollapseLength(
            first.bar->calibration(), 700, "com.example.files", true, 40.0);
        first.loop.runUntilIdle();
    }
    PlainRun secondRun(file);
    auto& second = secondRun.run;
    auto& calibration = second.bar->calibration();
    EXPECT_EQ(calibration.cliffRecordForThisArrangement(), (CliffRecord{std::string(kSmallLaptopKey), 700, 40}));
    EXPECT_EQ(calibration.collapseLength("com.example.files", calibration.lastMenusRoom("com.example.files")), 700);
    EXPECT_TRUE(second.log.contains("menubar", "cliff restore length=700 screen=1512x982@0,0 gap=40"));
}

TEST_F(CalibrationMemoryAcrossRuns, AForgottenGapStaysForgottenInTheNextRun)
{
    {
        PlainRun firstRun(file);
        auto& first = firstRun.run;
        CollapseCalibrationTestSeam::recordCollapseLength(
            first.bar->calibration(), 700, "com.example.files", true, 40.0);
        first.loop.runUntilIdle();
        first.bar->calibration().forgetKnownGoodGap();
        first.loop.runUntilIdle();
    }
    PlainRun secondRun(file);
    auto& second = secondRun.run;
    EXPECT_EQ(
        second.bar->calibration().cliffRecordForThisArrangement(), (CliffRecord{std::string(kSmallLaptopKey), 700, -1}))
        << "the record keeps its length and loses its gap";
    EXPECT_TRUE(second.log.contains("menubar", "cliff restore length=700 screen=1512x982@0,0 gap=-1"));
    EXPECT_EQ(fileText().find(std::string(SettingsKeys::cliffGoodGap.name)), std::string::npos)
        << "no known-good gap is seeded back from the record";
}

TEST_F(CalibrationMemoryAcrossRuns, ScreensReconnectingLeaveTheStoredMemoryUntouched)
{
    PlainRun plain(file);
    auto& run = plain.run;
    CollapseCalibrationTestSeam::recordCollapseLength(run.bar->calibration(), 700, "com.example.files", true, 40.0);
    run.loop.runUntilIdle();
    const auto stored = fileText();
    ASSERT_NE(stored.find("com.zellaklabs.tovalin.cliff.perApp"), std::string::npos);

    // Every display gone for a moment: the screen-parameters change prunes nothing.
    run.desktop.setScreens({});
    run.loop.runUntilIdle();
    EXPECT_EQ(fileText(), stored);

    // Back again: the same arrangement finds its memory in place.
    run.desktop.setScreens({sim::ScreenSetup{}});
    run.loop.runUntilIdle();
    const auto& calibration = run.bar->calibration();
    EXPECT_EQ(calibration.collapseLength("com.example.files", calibration.lastMenusRoom("com.example.files")), 700);
    platform::PlistUserDefaults reread(file, [](const std::string&) {});
    EXPECT_EQ(reread.readNumberMap(SettingsKeys::cliffPerApp.name).value,
        (std::map<std::string, double>{{std::string(kSmallLaptopKey) + "\tcom.example.files", 700}}));
}

} // namespace
