#pragma once

#include "calibration/RepairNoticeKind.h"
#include "platform/Liveness.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovalin {

class CalibrationHost;
class Environment;

/// The one notice under the arrow by which calibration and the order repair speak to the user:
/// one notice at a time, a newer one replacing the older and restarting the timer; it dismisses
/// itself after 12 s when it has a button, else after 2.5 s. The button starts the own-order
/// repair. The panel is built with the first notice and kept; each notice gets fresh content
/// (the view is made through `ViewMakers` from this object). Main thread.
class RepairNoticePanel {
public:
    /// What the view shows.
    struct Notice {
        std::string text;
        /// The button's title; absent: no button.
        std::optional<std::string> actionTitle;
        /// The text's height in points, measured and kept within 18…360.
        double labelHeight = 0;
    };

    /// `onAction` runs after the button took the notice down.
    RepairNoticePanel(Environment& env, CalibrationHost& host, std::function<void()> onAction);
    RepairNoticePanel(const RepairNoticePanel&) = delete;
    RepairNoticePanel& operator=(const RepairNoticePanel&) = delete;

    /// Shows the notice under the arrow in place of any notice on screen.
    void present(std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind);
    /// Places the notice on screen again: under the arrow, below the program's other panels
    /// there (a coach that appeared, moved or grew since). Nothing while no notice shows.
    void relayout();
    /// Cancels the timer, orders the panel out and forgets the kind.
    void dismiss();
    /// The same, only when the notice on screen is of one of `kinds`.
    void dismiss(std::initializer_list<RepairNoticeKind> kinds);
    /// The button: dismisses, then runs the action (also when that then refuses to repair).
    void actionClicked();

    /// The kind of the notice on screen; absent when none.
    std::optional<RepairNoticeKind> kind() const { return m_kind; }
    bool isVisible() const { return m_panel && m_panel->isVisible(); }
    const Notice& notice() const { return m_notice; }
    /// Absent until the first notice.
    std::shared_ptr<platform::Window> panel() const { return m_panel; }

private:
    /// Under the arrow, moved down past any other panel of the program it would cover.
    void place();
    std::vector<platform::Rect> otherPanelFrames() const;

    Environment& m_env;
    CalibrationHost& m_host;
    std::function<void()> m_onAction;
    std::shared_ptr<platform::Window> m_panel;
    platform::WorkSlot m_dismissWork;
    std::optional<RepairNoticeKind> m_kind;
    Notice m_notice;
    platform::Liveness m_liveness;
};

} // namespace tovalin
