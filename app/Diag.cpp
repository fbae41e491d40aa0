/*
 * Passes diagnostic text to the log of the current environment, which is looked up anew for each
 * line. With no environment current, a line is dropped silently.
 */
#include "app/Diag.h"

#include "app/Environment.h"

#include <string>

namespace tovalin {

namespace {

platform::LogSink* sink()
{
    auto* env = Environment::currentOrNull();
    return env ? &env->log() : nullptr;
}

void write(std::string_view category, std::string_view prefix, std::string_view message)
{
    auto* log = sink();
    // Asked before the record is built, so a disabled category costs no string.
    if (!log || !log->isEnabled(kLogSubsystem, category))
        return;
    std::string record;
    record.reserve(prefix.size() + message.size());
    record.append(prefix).append(message);
    log->write(kLogSubsystem, category, record);
}

} // namespace

void Diag::log(std::string_view message)
{
    write("state", "", message);
}

void MenuBarLog::log(std::string_view message)
{
    write("menubar", "tovalin ", message);
}

void ProcessLog::log(std::string_view message)
{
    // No category applies here, so the enabled test of `write` is skipped.
    if (auto* log = sink()) {
        std::string line("Tovalin: ");
        line.append(message);
        log->processLog(line);
    }
}

} // namespace tovalin
