#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// One notice at a time: the identifier shown and those waiting, first in first out. Every
/// entry is lower-case and non-empty; `pending` holds no duplicate and never the one showing.
/// A plain value, kept by the launch centre on the main thread.
struct NewAppNoticeQueue {
    std::optional<std::string> showing;
    std::vector<std::string> pending;

    /// Returns the identifier that has just become `showing`, if any.
    std::optional<std::string> enqueue(std::string_view bundleID);
    /// Moves on to the next waiting identifier and returns it; clears `showing` when none waits.
    std::optional<std::string> finishCurrent();

    bool operator==(const NewAppNoticeQueue&) const = default;
};

} // namespace tovalin
