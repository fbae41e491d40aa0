#pragma once

#include "platform/LogSink.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tovalin::sim {

/// Keeps every record in memory: the log capture of tests and of the headless console.
class MemoryLogSink final : public platform::LogSink {
public:
    struct Record {
        std::string subsystem;
        std::string category;
        std::string text;
    };

    bool isEnabled(std::string_view, std::string_view) const override { return m_enabled; }
    void write(std::string_view subsystem, std::string_view category, std::string_view text) override;
    void processLog(std::string_view line) override;
    void standardOutput(std::string_view line) override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    std::vector<Record> records() const;
    /// Texts of one category's records, in order.
    std::vector<std::string> lines(std::string_view category) const;
    std::vector<std::string> processLines() const;
    std::vector<std::string> outputLines() const;
    /// Whether any record of `category` contains `fragment`.
    bool contains(std::string_view category, std::string_view fragment) const;
    /// How many records of `category` contain `fragment`.
    int count(std::string_view category, std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    bool m_enabled = true;
    // Grows for a whole test or benchmark run: never moved as a whole.
    std::deque<Record> m_records;
    std::vector<std::string> m_process;
    std::vector<std::string> m_output;
};

} // namespace tovalin::sim
