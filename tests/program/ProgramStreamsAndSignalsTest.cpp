// The real program against what its surroundings do to it: a reader of its console that goes
// away, terminating signals that come while it is still starting, and standard streams closed
// at its start.

#include "app/LocalizationManager.h"
#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"
#include "program/AppDelegate.h"
#include "tests/program/HeadlessProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
namespace fs = std::filesystem;

// `tovalin 2>&1 | head`: once the reader is gone the console writes to nobody, and the program
// goes on and leaves through its exit path.
TEST_F(ProgramConsole, AConsoleReaderThatGoesAwayEndsNothing)
{
    storeOnboarding(true);
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); })) << program.err;

    program.closeErrorStream();
    for (const char* line : {"bar", "hotkey ⌥⇧⌘B", "wait 0.5", "bar", "quit"})
        program.send(line);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(splitLines(program.out), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
}

// `printf 'wait 0.2\ndefaults autoCollapse' | tovalin`: the end of input still runs the last line,
// after the lines a wait holds back.
TEST_F(ProgramConsole, ALastLineWithoutALineFeedRunsAtTheEndOfInput)
{
    storeOnboarding(true);
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); })) << program.err;

    program.sendText("wait 0.2\ndefaults no.such.prefix");
    program.closeInput();
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_NE(program.err.find("no stored setting starts with no.such.prefix"), std::string::npos) << program.err;
}

// Standard error a pipe whose reader is stuck: once it is full, the log's lines wait in a bounded
// buffer or are dropped, and neither a change nor the way out waits for the reader.
TEST_F(ProgramConsole, ALogNobodyReadsHoldsBackNeitherAChangeNorTheExit)
{
    storeOnboarding(true);
    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); })) << program.err;

    program.leaveErrorStreamUnread();
    // Each prints the bar: far more than the pipe holds.
    for (int i = 0; i < 3000; ++i)
        program.send("bar");
    for (const char* line : {"reopen", "wait 0.5", "press 日本語"})
        program.send(line);
    const platform::PropertyValue japanese("ja");
    ASSERT_TRUE(program.waitUntil([&] { return stored(SettingsKeys::language.name) == japanese; }));

    // The reader never reads: a way out that waited for it would never end.
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(stored(SettingsKeys::language.name), japanese);
    EXPECT_EQ(splitLines(program.out), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
}

// A signal while the program is still starting: nothing is hidden yet, so the program leaves
// at once, cleanly, with the exit banner alone.
class ProgramSignalledWhileStarting : public ProgramConsole, public ::testing::WithParamInterface<int> { };

TEST_P(ProgramSignalledWhileStarting, LeavesCleanlyWithTheExitBanner)
{
    // A temporary left by a writer that died makes the first line of the start, once the signals
    // are caught. The desktop comes from a named pipe, which holds the start after that line until
    // the test writes to it: the signal comes while the start waits, however slow the machine.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path file = settingsFile();
    fs::create_directories(file.parent_path());
    std::ofstream(file.string() + ".tmp-" + std::to_string(dead)) << "partial";
    const fs::path desktop = home / "desktop.json";
    ASSERT_EQ(::mkfifo(desktop.c_str(), 0600), 0);

    HeadlessProgram program(home, false, desktop.string());
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("never finished") != std::string::npos; }))
        << program.err;
    program.signal(GetParam());
    // Opened once the program reads it, and closed empty: the program goes on with the default desktop.
    int writer = -1;
    ASSERT_TRUE(program.waitUntil([&] { return (writer = ::open(desktop.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
        << program.err;
    ::close(writer);
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_EQ(splitLines(program.out), std::vector<std::string>{AppDelegate::kExitBanner}) << program.err;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ProgramSignalledWhileStarting, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
        return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
    });

// A launcher or service manager may start the program with standard streams closed. Whatever
// the program opens first must not take their numbers: log lines then fill a channel nobody
// reads, or reach the end that listens for signals, or the console reads the signals.
struct ClosedStreams {
    const char* name;
    std::vector<int> closed;
};

class ProgramStartedWithClosedStreams : public ProgramConsole, public ::testing::WithParamInterface<ClosedStreams> { };

TEST_P(ProgramStartedWithClosedStreams, RunsKeepsAChangeAndQuitsOnSIGTERM)
{
    storeOnboarding(true);
    const auto& closed = GetParam().closed;
    const bool hasInput = std::find(closed.begin(), closed.end(), STDIN_FILENO) == closed.end();
    HeadlessProgram program(home, false, {}, {}, closed);
    const platform::PropertyValue japanese("ja");
    if (hasInput) {
        // Far more console output than a socket buffer holds, then a change.
        for (int i = 0; i < 2000; ++i)
            program.send("bar");
        for (const char* line : {"reopen", "wait 0.5", "press 日本語"})
            program.send(line);
        ASSERT_TRUE(program.waitUntil([&] { return stored(SettingsKeys::language.name) == japanese; }))
            << program.err.substr(0, 2000);
    } else {
        // Without a console the change is the start's own: what it stores once the bar is folded.
        ASSERT_TRUE(program.waitUntil([&] { return stored(SettingsKeys::knownApplications.name).has_value(); }))
            << program.err.substr(0, 2000);
    }
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << program.err.substr(0, 2000);
    if (hasInput) {
        EXPECT_EQ(stored(SettingsKeys::language.name), japanese);
    }
    if (std::find(closed.begin(), closed.end(), STDOUT_FILENO) == closed.end()) {
        EXPECT_EQ(splitLines(program.out).back(), AppDelegate::kExitBanner);
    }
    if (std::find(closed.begin(), closed.end(), STDERR_FILENO) == closed.end()) {
        EXPECT_NE(program.err.find("Built-in Retina Display"), std::string::npos) << program.err.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ProgramStartedWithClosedStreams,
    ::testing::Values(ClosedStreams{"Input", {STDIN_FILENO}}, ClosedStreams{"Output", {STDOUT_FILENO}},
        ClosedStreams{"Error", {STDERR_FILENO}}, ClosedStreams{"OutputAndError", {STDOUT_FILENO, STDERR_FILENO}}),
    [](const auto& info) { return std::string(info.param.name); });
