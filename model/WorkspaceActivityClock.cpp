/*
 * Stores the time of the last noted change in an object shared through the current environment,
 * and derives its age from a time the caller supplies.
 */
#include "model/WorkspaceActivityClock.h"

#include "app/Environment.h"

namespace tovalin {

namespace {

struct WorkspaceActivity {
    explicit WorkspaceActivity(Environment&) { }
    std::optional<double> lastChange;
};

WorkspaceActivity& activity()
{
    return Environment::current().shared<WorkspaceActivity>();
}

} // namespace

std::optional<double> WorkspaceActivityClock::lastChange()
{
    return activity().lastChange;
}

void WorkspaceActivityClock::setLastChange(std::optional<double> date)
{
    activity().lastChange = date;
}

void WorkspaceActivityClock::note(double date)
{
    activity().lastChange = date;
}

std::optional<double> WorkspaceActivityClock::age(double now)
{
    const auto last = activity().lastChange;
    if (!last)
        return std::nullopt;
    // Not clamped: 105 against a change at 100 gives 5, and an earlier now gives a negative age.
    return now - *last;
}

} // namespace tovalin
