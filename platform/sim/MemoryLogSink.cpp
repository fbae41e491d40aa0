/*
 * Collects log records, process log lines and standard output lines in three separate lists and
 * answers questions about them. One mutex guards the lists, and the queries return copies or plain
 * values, so a result stays valid while other threads go on writing.
 */
#include "platform/sim/MemoryLogSink.h"

namespace tovalin::sim {

// Stores the record whatever `setEnabled` was given; that switch only changes what `isEnabled`
// answers to a caller that asks first. The views are copied into strings because their text may
// not outlive the call.
void MemoryLogSink::write(std::string_view subsystem, std::string_view category, std::string_view text)
{
    std::lock_guard lock(m_mutex);
    m_records.push_back(Record{std::string(subsystem), std::string(category), std::string(text)});
}

void MemoryLogSink::processLog(std::string_view line)
{
    std::lock_guard lock(m_mutex);
    m_process.emplace_back(line);
}

void MemoryLogSink::standardOutput(std::string_view line)
{
    std::lock_guard lock(m_mutex);
    m_output.emplace_back(line);
}

std::vector<MemoryLogSink::Record> MemoryLogSink::records() const
{
    std::lock_guard lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}

std::vector<std::string> MemoryLogSink::lines(std::string_view category) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& r : m_records)
        if (r.category == category)
            out.push_back(r.text);
    return out;
}

std::vector<std::string> MemoryLogSink::processLines() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made before the lock is released.
    return m_process;
}

std::vector<std::string> MemoryLogSink::outputLines() const
{
    std::lock_guard lock(m_mutex);
    return m_output;
}

// The category must match exactly, while an empty fragment matches any record of that category.
// Process and output lines are not searched.
bool MemoryLogSink::contains(std::string_view category, std::string_view fragment) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& r : m_records)
        if (r.category == category && r.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

int MemoryLogSink::count(std::string_view category, std::string_view fragment) const
{
    std::lock_guard lock(m_mutex);
    int found = 0;
    for (const auto& r : m_records)
        if (r.category == category && r.text.find(fragment) != std::string::npos)
            ++found;
    return found;
}

// Empties the three lists under one lock, so no query sees only some of them cleared; the enabled
// switch keeps its value.
void MemoryLogSink::clear()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
    m_process.clear();
    m_output.clear();
}

} // namespace tovalin::sim
