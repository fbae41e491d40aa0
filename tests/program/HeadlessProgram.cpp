/*
 * Runs the built program as a child process without a display, talks to it over pipes and reads
 * back its output and settings file. The constructor forks and starts it, send writes to its
 * input, and the waiting methods keep calling readSome, which gathers the two output streams in
 * out and err. A descriptor of -1 marks a stream that is closed or given up; the loops and the
 * destructor rely on this. ProgramConsole supplies a fresh home folder for each test.
 */
#include "tests/program/HeadlessProgram.h"

#include "app/DistributionPolicy.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace tovalin::testing {

namespace fs = std::filesystem;

// Writing to a child that has gone would end the test process with SIGPIPE, so the signal is
// ignored and the write fails instead. With oneStream the child's errors go into the output pipe;
// closedStreams lists descriptors the child starts without.
HeadlessProgram::HeadlessProgram(const fs::path& home, bool oneStream, const std::string& desktop,
    std::vector<std::string> arguments, std::vector<int> closedStreams)
{
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");

    // The environment is built before forking: the child only rewires its streams and execs.
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
        const std::string entry(*v);
        const std::string name = entry.substr(0, entry.find('='));
        // These are dropped so that the surroundings of the test run cannot reach the child, and
        // so that the values added below do not appear twice.
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "TOVALIN_DESKTOP" && name != "QT_QPA_PLATFORM"
            && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR")
            variables.push_back(entry);
    }
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    if (!desktop.empty())
        variables.push_back("TOVALIN_DESKTOP=" + desktop);
    variables.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    variables.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
    std::vector<char*> envp;
    // envp points into these strings, so nothing may be added to variables from here on: a growing
    // vector could move them.
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    arguments.insert(arguments.begin(), TOVALIN_PROGRAM_PATH);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid == 0) {
        // As from a shell: the test's own ignored SIGPIPE is not passed on.
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(oneStream ? out[1] : err[1], STDERR_FILENO);
        // The child must let go of in[1] as well: while it held the writing end of its own input,
        // it would never see that input end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            ::close(fd);
        // Closed after the dup2 calls, which would otherwise open the same numbers again.
        for (int fd : closedStreams)
            ::close(fd);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent keeps only its own ends. If it still held out[1] or err[1], reading would not
    // reach the end after the child exits.
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
}

HeadlessProgram::~HeadlessProgram()
{
    closeInput();
    // A child already waited for is left alone, since its process number may belong to another
    // process by then.
    if (m_pid > 0 && !m_exited) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_out, m_err, m_unreadErr})
        if (fd >= 0)
            ::close(fd);
}

void HeadlessProgram::send(const std::string& line)
{
    sendText(line + "\n");
}

void HeadlessProgram::sendText(const std::string& text)
{
    ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size())) << text;
}

void HeadlessProgram::signal(int number)
{
    ::kill(m_pid, number);
}

void HeadlessProgram::closeInput()
{
    if (m_in >= 0)
        ::close(m_in);
    // The -1 makes a second call harmless, such as the destructor's after a test has closed the
    // input itself.
    m_in = -1;
}

void HeadlessProgram::closeErrorStream()
{
    if (m_err >= 0)
        ::close(m_err);
    m_err = -1;
}

void HeadlessProgram::leaveErrorStreamUnread()
{
    // The pipe stays open but is no longer read, so a child that writes a lot can fill it. The
    // descriptor moves to another member, where the destructor still closes it.
    m_unreadErr = std::exchange(m_err, -1);
}

// The condition is tested before the first read, so output already gathered counts. Gives false
// once both streams have ended or the time limit has passed.
bool HeadlessProgram::readUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + kSafetyLimit;
    while (!done()) {
        if ((m_out < 0 && m_err < 0) || std::chrono::steady_clock::now() > limit)
            return false;
        readSome();
    }
    return true;
}

// Unlike readUntil this goes on after both streams have ended, for conditions that do not depend
// on output, such as a value in the settings file.
bool HeadlessProgram::waitUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + kSafetyLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        // With both streams closed this only waits a moment.
        readSome();
    }
    return true;
}

int HeadlessProgram::waitForExit()
{
    // The streams are read to their end before waitpid, because a child blocked on a full pipe
    // could not exit. The result is -1 if they stay open past the limit or a signal ended the
    // child.
    readUntil([this] { return m_out < 0 && m_err < 0; });
    if (m_out >= 0 || m_err >= 0)
        return -1;
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

void drain(const pollfd& fd, int& descriptor, std::string& into)
{
    // A hang-up is read like data, as bytes may still be waiting in the pipe. One call takes at
    // most 4096; the rest comes with the next poll.
    if (descriptor < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    char buffer[4096];
    const auto got = ::read(descriptor, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<size_t>(got));
    } else {
        ::close(descriptor);
        descriptor = -1;
    }
}

} // namespace

void HeadlessProgram::readSome()
{
    // poll skips negative descriptors, so a closed stream needs no special case. The 100 ms limit
    // lets the calling loops check their condition and the clock.
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0)
        return;
    drain(fds[0], m_out, out);
    drain(fds[1], m_err, err);
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Searches from the first place the marker occurs, so earlier bars do not count. An empty marker
// takes the whole text, and a marker not found gives an empty string.
std::string lastBarAfter(const std::string& err, const std::string& marker)
{
    const auto from = marker.empty() ? 0 : err.find(marker);
    if (from == std::string::npos)
        return {};
    std::string last;
    for (const auto& line : splitLines(err.substr(from)))
        if (line.rfind("Built-in Retina Display ", 0) == 0)
            last = line;
    return last;
}

bool collapsed(const std::string& bar)
{
    return bar.find("Chat[22 off]") != std::string::npos && bar.find("Tunnel VPN[22]") != std::string::npos;
}

// An empty string holds no " off]" either, so the two positive checks keep a missing bar from
// passing as open.
bool fullyOpen(const std::string& bar)
{
    return bar.find(" off]") == std::string::npos && bar.find("Chat[22]") != std::string::npos
        && bar.find("tovalin_separator[16]") != std::string::npos;
}

void ProgramConsole::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "tovalin-console-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so pattern then holds the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home = pattern;
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

void ProgramConsole::TearDown()
{
    fs::remove_all(home);
}

fs::path ProgramConsole::settingsFile() const
{
    return home / "config" / "tovalin" / (std::string(DistributionPolicy::directBundleID) + ".plist");
}

// Reads the file afresh on each call, so a test can ask repeatedly while the child runs. An
// undecodable file and an absent key both give no value.
std::optional<platform::PropertyValue> ProgramConsole::stored(std::string_view key) const
{
    std::ifstream in(settingsFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto values = platform::decodePlist(bytes.str());
    if (!values)
        return std::nullopt;
    const auto it = values->find(key);
    return it == values->end() ? std::nullopt : std::optional<platform::PropertyValue>(it->second);
}

void ProgramConsole::storeOnboarding(bool finished)
{
    const auto file = settingsFile();
    platform::PlistUserDefaults stored(file, [](const std::string& message) { FAIL() << message; });
    stored.set(SettingsKeys::onboardingFinished.name, platform::PropertyValue(finished));
    // The defaults object is still alive here, so the file has to be on disk before its destructor
    // runs.
    ASSERT_TRUE(fs::exists(file));
}

} // namespace tovalin::testing
