#include "platform/LogSink.h"

#include "platform/StandardStreamWriter.h"

#include <string>
#include <unistd.h>

namespace tovalin::platform {

namespace {

/// The standard streams are written by threads of their own, so a stream nobody reads holds
/// back neither the caller nor the program's end. One for the process, as the streams are; it
/// gives what is still waiting its short last chance as the process ends.
StandardStreamWriter& streams()
{
    static StandardStreamWriter writer;
    return writer;
}

} // namespace

void StandardStreamsLogSink::write(std::string_view subsystem, std::string_view category, std::string_view text)
{
    std::string record;
    record.reserve(subsystem.size() + category.size() + text.size() + 4);
    record.append("[").append(subsystem).append(":").append(category).append("] ").append(text);
    streams().writeLine(STDERR_FILENO, record);
}

void StandardStreamsLogSink::processLog(std::string_view line)
{
    streams().writeLine(STDERR_FILENO, line);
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
    streams().writeLine(STDOUT_FILENO, line);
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
        streams().writeLine(STDOUT_FILENO, line);
}

} // namespace tovalin::platform
