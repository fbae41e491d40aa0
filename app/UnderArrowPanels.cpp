#include "app/UnderArrowPanels.h"

#include "app/Environment.h"
#include "app/PanelUnderArrow.h"
#include "platform/WindowSystem.h"

#include <algorithm>

namespace tovalin {

UnderArrowPanels::UnderArrowPanels(Environment& env)
    : m_env(env)
{
}

UnderArrowPanels& UnderArrowPanels::shared()
{
    return Environment::current().shared<UnderArrowPanels>();
}

platform::Subscription UnderArrowPanels::join(Member member)
{
    return m_members.connect([member = std::move(member)](std::vector<Member>& members) { members.push_back(member); });
}

void UnderArrowPanels::place(
    platform::Window& panel, platform::Point wanted, const std::optional<platform::Rect>& visibleFrame)
{
    const auto origin = PanelUnderArrow::clearOfOthers(
        wanted, panel.frame().size, otherPanelFrames(panel, visibleFrame), visibleFrame);
    if (origin != panel.frame().origin)
        panel.setFrameOrigin(origin);
}

void UnderArrowPanels::makeWay()
{
    std::vector<Member> members;
    m_members.emit(members);
    std::vector<std::pair<std::shared_ptr<platform::Window>, const Member*>> shown;
    for (const auto& member : members) {
        if (auto panel = member.panel(); panel && panel->isVisible())
            shown.emplace_back(std::move(panel), &member);
    }
    std::stable_sort(shown.begin(), shown.end(),
        [](const auto& a, const auto& b) { return a.first->frame().maxY() > b.first->frame().maxY(); });
    for (const auto& entry : shown)
        m_waiting.push_back(entry.first);
    for (const auto& [panel, member] : shown) {
        std::erase(m_waiting, panel);
        member->placeAgain();
    }
}

std::vector<platform::Rect> UnderArrowPanels::otherPanelFrames(
    const platform::Window& panel, const std::optional<platform::Rect>& visibleFrame) const
{
    // The marks drawn over the menu bar let the pointer through and reach up into the bar; without
    // a screen to tell, every panel that lets the pointer through is taken for one.
    const auto isMark = [&](const platform::Window& window) {
        return window.ignoresMouseEvents() && (!visibleFrame || window.frame().maxY() > visibleFrame->maxY());
    };
    std::vector<platform::Rect> frames;
    for (const auto& window : m_env.windowSystem().windows()) {
        if (window.get() == &panel || !window->isPanel() || !window->isVisible() || isMark(*window)
            || std::find(m_waiting.begin(), m_waiting.end(), window) != m_waiting.end())
            continue;
        frames.push_back(window->frame());
    }
    return frames;
}

} // namespace tovalin
