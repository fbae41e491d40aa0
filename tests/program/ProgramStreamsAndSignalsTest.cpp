// The real program against what its surroundings do to it: a reader of its console that goes
// away, and terminating signals that come while it is still starting.

#include "platform/PlistCodec.h"
#include "program/AppDelegate.h"
#include "tests/program/HeadlessProgram.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A signal while the settings are still being read: nothing is hidden yet, so the program
// leaves at once, cleanly, with the exit banner alone.
class ProgramSignalledWhileStarting : public ProgramConsole, public ::testing::WithParamInterface<int> { };

TEST_P(ProgramSignalledWhileStarting, LeavesCleanlyWithTheExitBanner)
{
    // A temporary left by a writer that died makes the first line of the start, and a large
    // file keeps the start busy after it.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path file = settingsFile();
    fs::create_directories(file.parent_path());
    std::ofstream(file.string() + ".tmp-" + std::to_string(dead)) << "partial";
    std::ofstream(file, std::ios::binary)
        << platform::encodePlist({{"ballast", platform::Data{std::vector<uint8_t>(8 << 20, 7)}}});

    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return program.err.find("never finished") != std::string::npos; }))
        << program.err;
    program.signal(GetParam());
    EXPECT_EQ(program.waitForExit(), 0) << program.err;
    EXPECT_EQ(splitLines(program.out), std::vector<std::string>{AppDelegate::kExitBanner}) << program.err;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ProgramSignalledWhileStarting, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
        return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
    });
