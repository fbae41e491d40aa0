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

void writeLine(std::FILE* stream, std::string_view line)
{
    std::string record(line);
    record.push_back('\n');
    std::lock_guard lock(streamMutex());
    std::fwrite(record.data(), 1, record.size(), stream);
    std::fflush(stream);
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
