// The stored settings survive the program being killed at any moment: the whole program runs on
// a store on disk in a forked child that dies at the Nth step of the settings writer, for every N
// of a start-up and a settings change. Each time, the file left behind must be exactly one of
// the files an uninterrupted run writes, and hold every key the start found.

#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "model/ItemCategory.h"
#include "model/StatusItemManager.h"
#include "platform/AtomicFile.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/SimulatedTextMeasurer.h"
#include "platform/sim/SimulatedWindowSystem.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/AppDelegate.h"
#include "program/Composition.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovalin;
namespace fs = std::filesystem;

namespace {

constexpr int kFinished = 0;
constexpr int kKilled = 42;
constexpr int kStepsPerWrite = 4;

// The child's probe: where to die, and where to keep a copy of every file written.
int g_stepsTaken = 0;
int g_dieAtStep = 0;
fs::path g_watchedFile;
fs::path g_versionsDir;
int g_versionsWritten = 0;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void probe(platform::AtomicWriteStep step)
{
    if (++g_stepsTaken == g_dieAtStep)
        ::_exit(kKilled);
    if (step == platform::AtomicWriteStep::renamed && !g_versionsDir.empty())
        std::ofstream(g_versionsDir / std::to_string(++g_versionsWritten), std::ios::binary) << readFile(g_watchedFile);
}

/// The program over the settings file: start-up, one change of a tier, and the terminate path.
void runProgram(const fs::path& file)
{
    sim::VirtualRunLoop loop;
    platform::PlistUserDefaults defaults(
        file, [](const std::string&) {}, &loop, &loop);
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    // With the system's allow-list a tier is stored as soon as it is chosen.
    auto scenario = sim::defaultScenario();
    scenario.menuBarFramework.present = true;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), scenario};
    sim::SimulatedWindowSystem windows{desktop.screens(), desktop.workspace()};
    sim::SimulatedTextMeasurer text;
    PlatformServices services{&loop, &loop, &defaults, &log, &system};
    desktop.provideServices(services);
    services.windowSystem = &windows;
    services.textMeasurer = &text;
    Environment env(services);
    installImplementations(env);
    desktop.attachNotificationCenter(&env.notifications());
    {
        AppDelegate delegate(env);
        delegate.applicationDidFinishLaunching();
        loop.advance(4);
        StatusItemManager::shared().setCategory("com.example.clipboard", ItemCategory::alwaysHidden);
        loop.advance(1);
        delegate.applicationWillTerminate();
        defaults.flush();
    }
    desktop.attachNotificationCenter(nullptr);
}

/// Runs the program in a child that dies at `dieAtStep` (0: never); returns its exit code.
int runChild(const fs::path& file, int dieAtStep, const fs::path& versionsDir = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_dieAtStep = dieAtStep;
        g_watchedFile = file;
        g_versionsDir = versionsDir;
        platform::setAtomicWriteProbe(probe);
        runProgram(file);
        ::_exit(kFinished);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> keysOf(const std::string& bytes)
{
    std::set<std::string> keys;
    if (auto root = platform::decodePlist(bytes))
        for (const auto& entry : *root)
            keys.insert(entry.first);
    return keys;
}

class StoredSettingsUnderKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir / "settings" / "com.example.tovalin.plist";
        fs::create_directories(file.parent_path());
    }

    tovalin::testing::TemporaryFolder folder{"tovalin-kill"};
    const fs::path dir = folder.path();
    fs::path file;
};

} // namespace

TEST_F(StoredSettingsUnderKill, EveryKillLeavesTheOldOrANewFileWithEveryKey)
{
    // A user who finished the first-launch coach, with settings the program must never lose.
    platform::PropertyValue::Dictionary stored{{std::string(SettingsKeys::onboardingFinished.name), true}};
    for (int i = 0; i < 40; ++i)
        stored.emplace("com.example.kept." + std::to_string(i), i);
    const std::string start = platform::encodePlist(stored);
    const std::set<std::string> startKeys = keysOf(start);

    // An uninterrupted run from there: every file it writes, in order.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << start;
    const fs::path versionsDir = dir / "versions";
    fs::create_directories(versionsDir);
    ASSERT_EQ(runChild(file, 0, versionsDir), kFinished);
    std::vector<std::string> versions{start};
    for (int n = 1; fs::exists(versionsDir / std::to_string(n)); ++n)
        versions.push_back(readFile(versionsDir / std::to_string(n)));
    ASSERT_GE(versions.size(), 3u) << "a start-up and a change each write";
    ASSERT_LE(versions.size(), 4u) << "loading must write nothing, and one turn's changes are written once";
    for (size_t v = 1; v < versions.size(); ++v) {
        const auto keys = keysOf(versions[v]);
        EXPECT_TRUE(std::includes(keys.begin(), keys.end(), startKeys.begin(), startKeys.end()))
            << "write " << v << " lost keys";
    }

    const int steps = static_cast<int>(versions.size() - 1) * kStepsPerWrite;
    for (int n = 1; n <= steps; ++n) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << start;
        ASSERT_EQ(runChild(file, n), kKilled) << "step " << n;
        const std::string left = readFile(file);
        const size_t writesDone = static_cast<size_t>(n / kStepsPerWrite);
        EXPECT_EQ(left, versions[writesDone]) << "killed at step " << n;

        // The next start takes that file as it is and clears what the killed writer left.
        std::vector<std::string> reports;
        platform::PlistUserDefaults next(file, [&](const std::string& m) { reports.push_back(m); });
        EXPECT_EQ(next.snapshot().size(), keysOf(left).size()) << "killed at step " << n;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path(), file) << "killed at step " << n;
    }
}
