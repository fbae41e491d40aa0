#pragma once

#include "app/Environment.h"

#include <memory>

namespace tovalin {

namespace platform {
class StatusItem;
}

/// What the bar asks of the first-launch coach. The coach implements it; the composition root
/// installs it (program/Composition.cpp). Main thread.
class FirstLaunchCoachSeam {
public:
    virtual ~FirstLaunchCoachSeam() = default;

    /// The installed coach.
    static FirstLaunchCoachSeam& shared() { return Environment::current().shared<FirstLaunchCoachSeam>(); }

    /// Shows the coach from its first step under the arrow's button. The coach holds on to the
    /// item, so the button it measures outlives a re-created arrow until `rebind`; null when
    /// there is no arrow.
    virtual void present(std::shared_ptr<platform::StatusItem> arrow) = 0;
    /// Measures the anchor button again and moves the panel (the screens changed).
    virtual void relayout() = 0;
    /// The arrow was made anew: a shown coach hangs under its button from now on; a hidden one
    /// ignores the call.
    virtual void rebind(std::shared_ptr<platform::StatusItem> arrow) = 0;
    /// Whether the coach's panel is on screen.
    virtual bool isVisible() const = 0;
};

} // namespace tovalin
