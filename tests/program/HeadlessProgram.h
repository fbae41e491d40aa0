#pragma once

// The real program driven the way a user at a terminal does: console on standard error, banners
// on standard output.

#include "platform/PropertyValue.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::testing {

/// `tovalin` started headless with its standard streams on pipes, in a private configuration
/// folder. The program runs in real time, so output is read as it comes; every read gives up
/// after a generous safety limit only so that a broken program fails the test instead of hanging it.
class HeadlessProgram {
public:
    /// With `oneStream`, standard error goes where standard output goes, so `out` holds both in the
    /// order they were written. `desktop` names a scenario file for TOVALIN_DESKTOP; empty: the built-in default.
    /// `arguments` follow the program's path on its command line. The descriptors of 0–2 in
    /// `closedStreams` are closed when the program starts, as a launcher may leave them; what it
    /// would have written there never reaches `out` and `err`.
    explicit HeadlessProgram(const std::filesystem::path& home, bool oneStream = false, const std::string& desktop = {},
        std::vector<std::string> arguments = {}, std::vector<int> closedStreams = {});
    ~HeadlessProgram();

    void send(const std::string& line);
    /// Writes `text` to standard input as it is, without adding a line feed.
    void sendText(const std::string& text);
    void signal(int number);
    void closeInput();
    /// Stops reading standard error, as a reader that goes away does (`| head`).
    void closeErrorStream();
    /// Stops reading standard error but keeps it open, as a reader that is stuck does: once the
    /// pipe is full, whatever writes to it waits.
    void leaveErrorStreamUnread();

    /// Reads until `done()` holds; false when the output ended or the safety limit passed first.
    bool readUntil(const std::function<bool()>& done);
    /// Reads what comes until `done()` holds, also when the program writes to neither stream;
    /// false when the safety limit passed first.
    bool waitUntil(const std::function<bool()>& done);
    /// Reads the open streams to their end and returns the exit status (-1 when killed or stuck).
    int waitForExit();

    std::string out;
    std::string err;

private:
    static constexpr std::chrono::seconds kSafetyLimit{60};

    void readSome();

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    int m_unreadErr = -1;
    bool m_exited = false;
};

std::vector<std::string> splitLines(const std::string& text);
/// The last menu-bar line the console printed after `marker` (empty when none yet).
std::string lastBarAfter(const std::string& err, const std::string& marker);
/// The default desktop's bar folded, and fully open.
bool collapsed(const std::string& bar);
bool fullyOpen(const std::string& bar);

class ProgramConsole : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Where the program keeps its settings in `home`.
    std::filesystem::path settingsFile() const;
    /// What the settings file holds under `key` now; absent when the file or the key is not there.
    std::optional<platform::PropertyValue> stored(std::string_view key) const;
    /// Stores whether the user has been through the first-launch coach. Left unstored, the
    /// default machine is a first start.
    void storeOnboarding(bool finished);

    std::filesystem::path home;
};

} // namespace tovalin::testing
