#pragma once

#include "platform/Geometry.h"
#include "platform/Signal.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovalin {

class Environment;

/// The notices that hang under the arrow (the order-repair notice, the new-app notice, the status
/// toast) stand clear of the program's other panels there and of each other: each is placed
/// under the arrow and moved down past any panel it would cover (`PanelUnderArrow::clearOfOthers`),
/// and they are placed again whenever a panel under the menu bar shows, moves, grows or goes.
/// Shared; main thread.
class UnderArrowPanels {
public:
    /// A notice that makes way: its panel (null until made) and how it places itself again, which
    /// ends in `place` and does no more.
    struct Member {
        std::function<std::shared_ptr<platform::Window>()> panel;
        std::function<void()> placeAgain;
    };

    explicit UnderArrowPanels(Environment& env);
    UnderArrowPanels(const UnderArrowPanels&) = delete;
    UnderArrowPanels& operator=(const UnderArrowPanels&) = delete;

    static UnderArrowPanels& shared();

    /// `member` makes way as long as the subscription lives.
    [[nodiscard]] platform::Subscription join(Member member);

    /// Sets the origin of `panel`, a notice: `wanted` moved down past each of the program's other
    /// visible panels it would cover. The marks over the menu bar, which let the pointer through,
    /// do not count.
    void place(platform::Window& panel, platform::Point wanted, const std::optional<platform::Rect>& visibleFrame);

    /// After a panel under the menu bar showed, moved, grew or went: each notice on screen is
    /// placed again, the highest first and clear of those placed before it, so the notices close
    /// up under whatever stands above them and keep their order.
    void makeWay();

private:
    std::vector<platform::Rect> otherPanelFrames(
        const platform::Window& panel, const std::optional<platform::Rect>& visibleFrame) const;

    Environment& m_env;
    /// Each member adds itself to the list it is given.
    platform::Signal<std::vector<Member>&> m_members;
    /// While `makeWay` runs: the notices not placed again yet, which the others do not avoid.
    std::vector<std::shared_ptr<platform::Window>> m_waiting;
};

} // namespace tovalin
