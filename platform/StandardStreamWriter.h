#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Writes lines to the standard streams (or any descriptors) on threads of its own, so a reader
/// that stops reading (a pipe nobody drains, a terminal held with ^S) never holds back the thread
/// that logs: the program still saves and quits. Lines for one file keep their order, also when
/// two descriptors lead to it (`2>&1`); a stalled file holds back no other. A line that cannot be
/// written yet waits in a buffer of at most `kMostBufferedBytes` per file; past it, lines are
/// dropped and counted, and the count is said there before the next line that fits, or at the
/// end. A file whose reader has gone (a closed pipe) is written to no more.
class StandardStreamWriter {
public:
    static constexpr size_t kMostBufferedBytes = 1u << 20;
    static constexpr std::chrono::milliseconds kLongestWaitAtEnd{500};

    StandardStreamWriter() = default;
    /// Gives the lines still waiting until `kLongestWaitAtEnd` to be written, then leaves them:
    /// a reader that never reads cannot hold the process at its end either.
    ~StandardStreamWriter();
    StandardStreamWriter(const StandardStreamWriter&) = delete;
    StandardStreamWriter& operator=(const StandardStreamWriter&) = delete;

    /// Hands `line` and a line feed over for `descriptor`; never waits for the reader.
    void writeLine(int descriptor, std::string_view line);
    /// Waits until every line handed over is written or dropped, or until `longest` has passed;
    /// true when nothing is left waiting.
    bool drain(std::chrono::milliseconds longest);

private:
    struct Channel;
    std::shared_ptr<Channel> channelFor(int descriptor);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Channel>> m_channels;
};

} // namespace tovalin::platform
