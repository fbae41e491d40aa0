#pragma once

// What the benchmarks read back from the program's log: how often a line came, and the number a
// line carries.

#include "platform/sim/MemoryLogSink.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tovalin::bench {

/// The lines of `category` that hold `fragment`.
inline int lineCount(const sim::MemoryLogSink& log, std::string_view category, std::string_view fragment)
{
    const auto lines = log.lines(category);
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

/// The number after `key` in the last line of `category` that holds it; 0 without one.
inline double lastNumberAfter(const sim::MemoryLogSink& log, std::string_view category, std::string_view key)
{
    const auto lines = log.lines(category);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (const auto at = it->find(key); at != std::string::npos)
            return std::strtod(it->c_str() + at + key.size(), nullptr);
    return 0;
}

} // namespace tovalin::bench
