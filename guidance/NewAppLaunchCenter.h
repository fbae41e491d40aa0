#pragma once

#include "model/NewAppLaunchSeam.h"
#include "model/NewAppNoticeQueue.h"
#include "platform/Liveness.h"
#include "platform/Signal.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tovalin {

/// Tells the user, once per application, that a newly launched application's icon may sit in a
/// hidden zone (`NewAppLaunchCenter::shared()`). An accessory application is announced 3 s after
/// its launch; a regular one only when the gaps between the own items change 3–10 s after it.
/// One notice shows at a time, under the arrow (making way for the program's other panels there,
/// `UnderArrowPanels`), for 20 s; Arrange opens the placement guide's free tour and holds further
/// notices until that tour ends (at most 60 s, then the tour is confirmed); Ignore moves on. An application counts as
/// seen from the moment its notice shows or the centre decides against one.
///
/// Definitions: NewAppLaunchCenter.cpp (launches, watches, the queue, the buttons) and
/// NewAppNoticePanel.cpp (the panel). It is what the inventory and the bar reach as
/// `NewAppLaunchSeam`. Main thread.
class NewAppLaunchCenter final : public NewAppLaunchSeam {
public:
    /// A regular application waiting for a gap change.
    struct RegularWatch {
        std::string name;
        double launchedAt = 0;
        bool gapChanged = false;
    };

    /// The notice on the panel, texts looked up and the message measured.
    struct Notice {
        std::string message;
        std::string arrangeTitle;
        std::string ignoreTitle;
        double labelHeight = 0;
    };

    explicit NewAppLaunchCenter(Environment& env);
    ~NewAppLaunchCenter() override;
    NewAppLaunchCenter(const NewAppLaunchCenter&) = delete;
    NewAppLaunchCenter& operator=(const NewAppLaunchCenter&) = delete;

    static NewAppLaunchCenter& shared();

    // --- Reports ------------------------------------------------------------------------------
    void noteLaunch(std::optional<std::string> bundleID, std::optional<std::string> name, NewAppActivationKind kind,
        std::optional<std::string> bundlePath) override;
    void noteGapChange(double now) override;
    /// A guide session ended, or the bar collapsed: a hold for Arrange ends and the next notice
    /// shows. Without a hold nothing happens.
    void noteGuideEnded();

    // --- The panel's buttons ------------------------------------------------------------------
    void arrangeClicked();
    void ignoreClicked();

    // --- For the panel's view and tests -------------------------------------------------------
    const NewAppNoticeQueue& queue() const { return m_queue; }
    bool holdingForArrange() const { return m_holdingForArrange; }
    /// The notice last shown (empty before the first).
    const Notice& notice() const { return m_notice; }
    /// Null until the first notice.
    std::shared_ptr<platform::Window> panel() const { return m_panel; }
    bool isShowingNotice() const { return m_panel && m_panel->isVisible(); }

private:
    // NewAppLaunchCenter.cpp
    void offer(const std::string& id, const std::string& name);
    void present(const std::string& id);
    void presentNext();
    void cancelWork(const std::string& id);
    void scheduleAccessory(const std::string& id, const std::string& name);
    void watchRegular(const std::string& id, const std::string& name);
    void expireRegular(const std::string& id);
    void scheduleRecheck(const std::string& id, double delay);
    void recheckRegular(const std::string& id);
    void scheduleNoticeDismiss();
    /// Runs `step` after `delay` as the one pending step of `id` (replacing any other).
    void schedule(const std::string& id, double delay, std::function<void()> step);
    /// Ends the watch of `id`: with its notice when `offerIt`, else as seen.
    void settleWatch(const std::string& id, bool offerIt);
    void arrangeTimedOut();
    void endHold();
    void markSeen(const std::string& id);
    double age(const RegularWatch& watch) const;

    // NewAppNoticePanel.cpp
    void showPanel(const std::string& message, const std::string& arrangeTitle, const std::string& ignoreTitle);
    /// Under the arrow, moved down past the program's other panels there; false where it has no
    /// place.
    bool placePanel();
    void buildPanel(double height);
    /// Orders the panel out, and the notices under the arrow close up.
    void hidePanel();

    Environment& m_env;
    NewAppNoticeQueue m_queue;
    std::map<std::string, std::string> m_names;
    std::map<std::string, RegularWatch> m_watches;
    std::map<std::string, platform::WorkSlot> m_pendingWork;
    std::shared_ptr<platform::Window> m_panel;
    platform::WorkSlot m_arrangeWork;
    platform::WorkSlot m_dismissWork;
    bool m_holdingForArrange = false;
    /// The guide's number of the tour Arrange opened; absent while none is held for.
    std::optional<uint64_t> m_arrangedTour;
    platform::Subscription m_tourWatch;
    Notice m_notice;
    platform::Subscription m_makingWay;
    platform::Liveness m_liveness;
};

} // namespace tovalin
