#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Where the program's three output streams go: the unified log (records with subsystem and
/// category), the process log (plain lines on standard error) and standard output.
/// Implementations write whole records and may be called from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    /// Whether records of the default level are kept for this category.
    virtual bool isEnabled(std::string_view subsystem, std::string_view category) const = 0;
    virtual void write(std::string_view subsystem, std::string_view category, std::string_view text) = 0;
    virtual void processLog(std::string_view line) = 0;
    virtual void standardOutput(std::string_view line) = 0;
};

/// The running program's sink: records go to standard error as "[category] text". A stream
/// whose reader has gone is written to no more.
class StandardStreamsLogSink final : public LogSink {
public:
    bool isEnabled(std::string_view, std::string_view) const override { return true; }
    void write(std::string_view subsystem, std::string_view category, std::string_view text) override;
    void processLog(std::string_view line) override;
    void standardOutput(std::string_view line) override;

    /// Keeps standard-output lines back until `releaseStandardOutput()`, so that the exit banner
    /// printed during termination still comes after what the end of the process shows.
    void holdStandardOutput();
    void releaseStandardOutput();

private:
    std::mutex m_heldMutex;
    bool m_holding = false;
    std::vector<std::string> m_held;
};

} // namespace tovalin::platform
