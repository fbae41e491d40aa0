#pragma once

#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Signal.h"
#include "platform/StatusBar.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"
#include "statusbar/FirstLaunchCoachSeam.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovalin {

/// The onboarding coach (`FirstLaunchCoach::shared()`): a key-capable panel under the arrow that
/// walks a new user through the arrow, the fold separator and ⌘-dragging, one step at a time
/// (one step while the native engine hides items). The bar presents it while onboarding is
/// unfinished and refuses to collapse until `finishAndCollapse` stores the onboarding flag.
///
/// The panel follows the arrow: it measures the arrow's button when presented, then every
/// 0.05 s until it finds it (at most 20 times), and whenever the button's window moves, changes
/// size or changes screen. Its height follows what the view reports. It is what the bar reaches
/// as `FirstLaunchCoachSeam`. Main thread.
class FirstLaunchCoach final : public FirstLaunchCoachSeam {
public:
    explicit FirstLaunchCoach(Environment& env);
    ~FirstLaunchCoach() override;
    FirstLaunchCoach(const FirstLaunchCoach&) = delete;
    FirstLaunchCoach& operator=(const FirstLaunchCoach&) = delete;

    static FirstLaunchCoach& shared();

    /// The step shown, from 0.
    const platform::Published<int>& step() const { return m_step; }
    /// Told after every setting of the step, also to the same value.
    [[nodiscard]] platform::Subscription onStepChange(std::function<void()> observer)
    {
        return m_step.onDidChange([observer = std::move(observer)](int) { observer(); });
    }
    /// 1 while the native engine is available, else 4; read afresh every time.
    int stepCount() const;

    void present(std::shared_ptr<platform::StatusItem> arrow) override;
    /// The next step; after the last it finishes.
    void next();
    /// Stores the onboarding flag, hides the panel and collapses the bar for the first time.
    void finishAndCollapse();
    void rebind(std::shared_ptr<platform::StatusItem> arrow) override;
    void relayout() override;
    bool isVisible() const override { return m_panel && m_panel->isVisible(); }
    /// The view's measured height: applied (kept within 180…520) when it moved by more than
    /// 0.5 pt since the last one applied.
    void noteContentHeight(double height);
    /// The part of the panel its card draws, which the notices under the arrow keep clear of.
    std::optional<platform::Rect> drawnCard() const;

    // --- For tests ----------------------------------------------------------------------------
    /// Null until first presented.
    std::shared_ptr<platform::Window> panel() const { return m_panel; }
    std::optional<double> anchorMidX() const { return m_anchorMidX; }
    bool isLookingForAnchor() const { return m_anchorRetry.isPending(); }

private:
    void buildPanel();
    /// The stored flag arrived from another instance while the panel shows.
    void closeFinishedElsewhere();
    void hidePanel();
    void beginAnchorTracking();
    void bindWindowObservers();
    void removeWindowObservers();
    void scheduleAnchorRetry();
    /// Whether the arrow's middle could be measured.
    bool captureAnchorAndReposition();
    void reposition();
    platform::StatusBarButton* anchorButton() const;

    Environment& m_env;
    platform::Published<int> m_step{0};
    std::shared_ptr<platform::Window> m_panel;
    /// The notices under the arrow make way for the panel by themselves (`UnderArrowPanels`).
    platform::Subscription m_noticesKeepClear;
    std::shared_ptr<platform::StatusItem> m_anchorItem;
    std::optional<double> m_anchorMidX;
    std::optional<platform::Screen> m_anchorScreen;
    double m_appliedContentHeight = 0;
    /// The card's measured height, which a panel held at its minimum height can exceed.
    double m_cardHeight = 0;
    std::vector<platform::Subscription> m_anchorTokens;
    platform::WorkSlot m_anchorRetry;
    int m_anchorAttempt = 0;
    /// The window `m_anchorTokens` observe.
    const platform::StatusBarWindow* m_watchingWindow = nullptr;
    /// Closes the panel when the stored flag arrives finished from another instance.
    platform::Subscription m_finishedElsewhere;
    platform::Liveness m_liveness;
};

} // namespace tovalin
