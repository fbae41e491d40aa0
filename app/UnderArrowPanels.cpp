/*
 * Keeps the visible panels clear of one another. Members register a panel and a way to place it
 * again, while watched panels are only avoided, and a change to either kind starts a pass in
 * `makeWay`. The pass asks each visible member, from the top down, to place itself, and `place`
 * then computes an origin clear of the other panels' frames. `m_makingWay` stops moves made during
 * a pass from starting another, and `m_waiting` hides members whose turn has not come.
 */
#include "app/UnderArrowPanels.h"

#include "app/Environment.h"
#include "app/PanelUnderArrow.h"
#include "platform/WindowSystem.h"

#include <algorithm>

namespace tovalin {

UnderArrowPanels::UnderArrowPanels(Environment& env)
    : m_env(env)
    , m_frames(env.windowSystem().onWindowDidChangeFrame([this](const auto& window) { frameChanged(window); }))
    , m_visibility(
          env.windowSystem().onWindowDidChangeVisibility([this](const auto& window) { visibilityChanged(window); }))
{
}

UnderArrowPanels& UnderArrowPanels::shared()
{
    return Environment::current().shared<UnderArrowPanels>();
}

platform::Subscription UnderArrowPanels::join(Member member)
{
    // The member list lives in the signal: each handler appends its own member when `members`
    // emits an empty vector.
    return m_members.connect([member = std::move(member)](std::vector<Member>& members) { members.push_back(member); });
}

platform::Subscription UnderArrowPanels::watch(PanelGetter panel, DrawnPartGetter drawnPart)
{
    return m_watched.connect([entry = Watched{std::move(panel), std::move(drawnPart)}](
                                 std::vector<Watched>& panels) { panels.push_back(entry); });
}

void UnderArrowPanels::drawnPartChanged()
{
    if (!m_makingWay)
        makeWay();
}

void UnderArrowPanels::place(
    platform::Window& panel, platform::Point wanted, const std::optional<platform::Rect>& visibleFrame)
{
    const auto origin = PanelUnderArrow::clearOfOthers(
        wanted, panel.frame().size, otherPanelFrames(panel, visibleFrame), visibleFrame);
    // An unchanged origin is not set again, which spares a needless window update.
    if (origin != panel.frame().origin)
        panel.setFrameOrigin(origin);
    // A panel placed on its own may now be in the way of others, so they get a pass; a hidden one
    // takes no room.
    if (!m_makingWay && panel.isVisible())
        makeWay();
}

void UnderArrowPanels::frameChanged(const platform::Window& window)
{
    // Only watched panels count here; members report their moves through `place`.
    if (!m_makingWay && window.isVisible() && isWatched(window))
        makeWay();
}

void UnderArrowPanels::visibilityChanged(const platform::Window& window)
{
    if (m_makingWay)
        return;
    const auto all = members();
    // Visibility itself isn't tested, because a panel that hides frees room the others may take
    // back.
    const bool member
        = std::any_of(all.begin(), all.end(), [&](const Member& m) { return m.panel().get() == &window; });
    if (member || isWatched(window))
        makeWay();
}

std::vector<UnderArrowPanels::Member> UnderArrowPanels::members() const
{
    std::vector<Member> members;
    m_members.emit(members);
    return members;
}

std::vector<UnderArrowPanels::Watched> UnderArrowPanels::watched() const
{
    std::vector<Watched> panels;
    m_watched.emit(panels);
    return panels;
}

bool UnderArrowPanels::isWatched(const platform::Window& window) const
{
    const auto panels = watched();
    return std::any_of(
        panels.begin(), panels.end(), [&](const Watched& entry) { return entry.panel().get() == &window; });
}

void UnderArrowPanels::makeWay()
{
    m_makingWay = true;
    // Clears the flag on every way out, an exception from a member's callback included; a flag
    // left set would block all later passes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_makingWay};
    const auto all = members();
    // The shared pointers keep the windows alive while callbacks run, and the member pointers
    // refer into `all`, which must stay unchanged until the loop ends.
    std::vector<std::pair<std::shared_ptr<platform::Window>, const Member*>> shown;
    for (const auto& member : all) {
        if (auto panel = member.panel(); panel && panel->isVisible())
            shown.emplace_back(std::move(panel), &member);
    }
    // The highest top edge goes first; equal tops keep the order in which `members` delivered
    // them.
    std::stable_sort(shown.begin(), shown.end(),
        [](const auto& a, const auto& b) { return a.first->frame().maxY() > b.first->frame().maxY(); });
    for (const auto& entry : shown)
        m_waiting.push_back(entry.first);
    for (const auto& [panel, member] : shown) {
        // Removed just before its own turn, so later panels avoid it. With tops at 900, 800 and
        // 700, the first ignores the other two, the second avoids the first, and the third avoids
        // both.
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
        // With a visible frame ending at 875, a click-through panel whose top is at 890 is a mark,
        // while one with its top at 860 still counts as an obstacle.
        return window.ignoresMouseEvents() && (!visibleFrame || window.frame().maxY() > visibleFrame->maxY());
    };
    // A watched panel counts by what it draws.
    const auto drawn = [panels = watched()](const platform::Window& window) {
        for (const auto& entry : panels) {
            // Without a getter, or when the getter gives no value, the whole window frame counts.
            if (entry.drawnPart && entry.panel().get() == &window)
                return entry.drawnPart().value_or(window.frame());
        }
        return window.frame();
    };
    std::vector<platform::Rect> frames;
    for (const auto& window : m_env.windowSystem().windows()) {
        // Outside a pass nothing is waiting, so every other visible panel that is not a mark is an
        // obstacle.
        if (window.get() == &panel || !window->isPanel() || !window->isVisible() || isMark(*window)
            || std::find(m_waiting.begin(), m_waiting.end(), window) != m_waiting.end())
            continue;
        frames.push_back(drawn(*window));
    }
    return frames;
}

} // namespace tovalin
