#pragma once

#include "app/Environment.h"

namespace tovalin {

/// What the inventory and the bar ask of the usage bookkeeping: count one engagement (a tier
/// set, a bar expansion). The bookkeeping implements it (guidance/ReviewPromptCenter.h); the
/// composition root installs it. Main thread.
class UsageBookkeepingSeam {
public:
    virtual ~UsageBookkeepingSeam() = default;

    /// The installed bookkeeping.
    static UsageBookkeepingSeam& shared() { return Environment::current().shared<UsageBookkeepingSeam>(); }

    /// Today as a day of use, and one more engagement.
    virtual void noteEngagement() = 0;
};

} // namespace tovalin
