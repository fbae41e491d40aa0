/*
 * Takes one menu at a time from opening to the chosen action. `track` resets the tracking state,
 * schedules the scripted end and then waits in the nested runner until `m_closed` is set;
 * `choose`, `close` and the menu's cancel handler set that flag and leave the cleanup to `track`.
 */
#include "platform/sim/SimulatedMenuTracker.h"

namespace tovalin::sim {

SimulatedMenuTracker::SimulatedMenuTracker(
    platform::MainQueue& mainQueue, NestedRunner runner, const ScenarioOptions& options)
    : m_mainQueue(mainQueue)
    , m_runner(std::move(runner))
    , m_options(options)
{
}

void SimulatedMenuTracker::track(const std::shared_ptr<platform::Menu>& menu)
{
    if (!menu || m_tracked)
        return;
    m_tracked = menu;
    m_closed = false;
    m_chosen.reset();
    menu->setCancelTrackingHandler([this] { m_closed = true; });
    if (m_center)
        m_center->post(std::string(platform::kMenuDidBeginTracking));
    menuOpened.emit(*menu);

    MenuScript script;
    if (!m_scripts.empty()) {
        script = std::move(m_scripts.front());
        m_scripts.pop_front();
    } else {
        script.after = m_options.menuAutoCloseAfter;
    }
    auto closer = m_mainQueue.asyncAfter(script.after, [this, choice = script.choose] {
        if (!m_tracked)
            return;
        // A scripted title that matches no enabled entry falls back to closing, otherwise the
        // nested loop would have nothing left to end it.
        if (!choice || !choose(*choice))
            close();
    });
    if (m_runner)
        m_runner([this] { return m_closed; });
    // The menu may have closed by another way before the script fired; a timer left behind would
    // act on the next tracked menu.
    closer.cancel();

    menu->setCancelTrackingHandler({});
    m_tracked.reset();
    // Copied before the end is announced, because an observer that opens another menu resets
    // `m_chosen`.
    const auto chosen = m_chosen;
    if (m_center)
        m_center->post(std::string(platform::kMenuDidEndTracking));
    menuClosed.emit();
    if (chosen && *chosen < menu->items().size()) {
        // The action is copied out because running it may change the menu's items.
        auto action = menu->items()[*chosen].action;
        if (action)
            action();
    }
}

bool SimulatedMenuTracker::choose(std::string_view title)
{
    if (!m_tracked)
        return false;
    const auto& items = m_tracked->items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isSeparator && items[i].isEnabled && items[i].title == title) {
            m_chosen = i;
            m_closed = true;
            return true;
        }
    }
    return false;
}

void SimulatedMenuTracker::close()
{
    if (m_tracked)
        m_closed = true;
}

} // namespace tovalin::sim
