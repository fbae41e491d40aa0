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
/// and they are placed again by themselves whenever a notice or a watched panel shows or hides,
/// a watched panel moves or changes size, or a notice is placed while it shows. Shared; main
/// thread.
class UnderArrowPanels {
public:
    /// Gives a panel (null until made).
    using PanelGetter = std::function<std::shared_ptr<platform::Window>()>;
    /// A notice that makes way: its panel and how it places itself again, which ends in `place`
    /// and does no more.
    struct Member {
        PanelGetter panel;
        std::function<void()> placeAgain;
    };

    explicit UnderArrowPanels(Environment& env);
    UnderArrowPanels(const UnderArrowPanels&) = delete;
    UnderArrowPanels& operator=(const UnderArrowPanels&) = delete;

    static UnderArrowPanels& shared();

    /// `member` makes way as long as the subscription lives. Its showing and hiding make the
    /// notices make way; its moves and sizes are its own `place`'s to tell.
    [[nodiscard]] platform::Subscription join(Member member);
    /// Gives the part of a panel that draws, in screen coordinates (absent: all of it).
    using DrawnPartGetter = std::function<std::optional<platform::Rect>()>;
    /// The notices make way whenever `panel`, one of the program's other panels under the menu
    /// bar, shows, moves, changes size or hides, as long as the subscription lives. They keep
    /// clear of what it draws (`drawnPart`, when given), so a panel held taller than its card
    /// leaves no wider gap above them than any other.
    [[nodiscard]] platform::Subscription watch(PanelGetter panel, DrawnPartGetter drawnPart = {});
    /// A watched panel's drawn part changed while its frame stayed: the notices make way again.
    void drawnPartChanged();

    /// Sets the origin of `panel`, a notice: `wanted` moved down past each of the program's other
    /// visible panels it would cover. The marks over the menu bar, which let the pointer through,
    /// do not count. A notice placed while it shows (it may have changed size on the way) makes
    /// the others make way.
    void place(platform::Window& panel, platform::Point wanted, const std::optional<platform::Rect>& visibleFrame);

private:
    /// Each notice on screen is placed again, the highest first and clear of those placed before
    /// it, so the notices close up under whatever stands above them and keep their order.
    void makeWay();
    void frameChanged(const platform::Window& window);
    void visibilityChanged(const platform::Window& window);
    std::vector<Member> members() const;
    bool isWatched(const platform::Window& window) const;
    std::vector<platform::Rect> otherPanelFrames(
        const platform::Window& panel, const std::optional<platform::Rect>& visibleFrame) const;

    Environment& m_env;
    /// Each member adds itself to the list it is given.
    platform::Signal<std::vector<Member>&> m_members;
    struct Watched {
        PanelGetter panel;
        DrawnPartGetter drawnPart;
    };
    std::vector<Watched> watched() const;

    /// Each watched panel adds itself to the list it is given.
    platform::Signal<std::vector<Watched>&> m_watched;
    /// While `makeWay` runs: the notices not placed again yet, which the others do not avoid.
    std::vector<std::shared_ptr<platform::Window>> m_waiting;
    /// While `makeWay` runs, the moves it makes are its own.
    bool m_makingWay = false;
    platform::Subscription m_frames;
    platform::Subscription m_visibility;
};

} // namespace tovalin
