#pragma once

#include <functional>

namespace tovalin {

/// One system visibility assertion as the session sees it. Destroying a handle ends its
/// assertion, so a dropped handle never leaves restrictions in force.
class VisibilityAssertionHandle {
public:
    virtual ~VisibilityAssertionHandle() = default;
    /// Starts the activation; `completion` gets true on success, false on failure, on the main
    /// thread.
    virtual void activate(std::function<void(bool success)> completion) = 0;
    virtual void invalidate() = 0;
};

} // namespace tovalin
