#include "platform/LogSink.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace tovalin::platform {

namespace {

std::mutex& streamMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// Whether a stream's reader has gone (a closed pipe); nothing more is written to it then.
bool& closed(std::FILE* stream)
{
    static bool standardOutputClosed = false;
    static bool standardErrorClosed = false;
    return stream == stdout ? standardOutputClosed : standardErrorClosed;
}

void writeLine(std::FILE* stream, std::string_view line)
{
    std::string record(line);
    record.push_back('\n');
    std::lock_guard lock(streamMutex());
    if (closed(stream))
        return;
    std::fwrite(record.data(), 1, record.size(), stream);
    // A reader that went away (`| head`) fails the write; the program goes on without it.
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        closed(stream) = true;
        std::clearerr(stream);
    }
}

} // namespace

void StandardStreamsLogSink::write(std::string_view subsystem, std::string_view category, std::string_view text)
{
    std::string record;
    record.reserve(subsystem.size() + category.size() + text.size() + 4);
    record.append("[").append(subsystem).append(":").append(category).append("] ").append(text);
    writeLine(stderr, record);
}

void StandardStreamsLogSink::processLog(std::string_view line)
{
    writeLine(stderr, line);
}

void StandardStreamsLogSink::standardOutput(std::string_view line)
{
    {
        std::lock_guard lock(m_heldMutex);
        if (m_holding) {
            m_held.emplace_back(line);
            return;
        }
    }
    writeLine(stdout, line);
}

void StandardStreamsLogSink::holdStandardOutput()
{
    std::lock_guard lock(m_heldMutex);
    m_holding = true;
}

void StandardStreamsLogSink::releaseStandardOutput()
{
    std::vector<std::string> held;
    {
        std::lock_guard lock(m_heldMutex);
        m_holding = false;
        held.swap(m_held);
    }
    for (const auto& line : held)
        writeLine(stdout, line);
}

} // namespace tovalin::platform
