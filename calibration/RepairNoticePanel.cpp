/*
 * Shows one reusable panel under the arrow and takes it down by timer, by call or by its button.
 * `present` stores the notice, measures it, sizes and places the panel, then starts the timer.
 * `m_kind` is set while a notice is up, and each way of taking it down resets it.
 */
#include "calibration/RepairNoticePanel.h"

#include "app/Environment.h"
#include "app/NoticePanelFactory.h"
#include "app/UnderArrowPanels.h"
#include "app/ViewMakers.h"
#include "calibration/CalibrationHost.h"
#include "calibration/RepairNoticeLayout.h"
#include "platform/MainQueue.h"
#include "platform/TextMeasurer.h"

#include <algorithm>

namespace tovalin {

namespace Layout = RepairNoticeLayout;

RepairNoticePanel::RepairNoticePanel(Environment& env, CalibrationHost& host, std::function<void()> onAction)
    : m_env(env)
    , m_host(host)
    , m_onAction(std::move(onAction))
{
    // The first callback gives null until `present` has built the panel.
    m_makingWay = UnderArrowPanels::shared().join({[this] { return m_panel; }, [this] { place(); }});
}

void RepairNoticePanel::present(std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind)
{
    // Without this, the older notice's timer could take the new notice down early.
    m_dismissWork.cancel();
    m_kind = kind;
    const bool hasAction = actionTitle.has_value();
    // Filled in before the view is made, since the maker is handed this object; the height stays 0
    // until measured below.
    m_notice = Notice{std::move(text), std::move(actionTitle), 0};

    // The larger of the measured text and what the view asks for (nothing without a view).
    auto content = ViewMakers::shared().make(*this);
    double measured = m_env.textMeasurer().measure(m_notice.text, Layout::messageStyle, Layout::labelWidth).height;
    // The view's height includes insets and button band, so both come off before comparing: 100
    // with a button leaves 36 for the text.
    if (content)
        measured = std::max(measured, content->fittingSize().height - Layout::panelHeight(0, hasAction));
    m_notice.labelHeight = Layout::labelHeight(measured);
    const double height = Layout::panelHeight(m_notice.labelHeight, hasAction);

    if (!m_panel)
        m_panel = makeNoticePanel(m_env.windowSystem(), platform::Size{Layout::panelWidth, height}, "RepairNotice");
    m_panel->setContentView(std::move(content));
    m_panel->setContentSize(platform::Size{Layout::panelWidth, height});
    // `place` reads the height from the panel's frame, so the new size has to be set first.
    place();
    m_panel->orderFrontRegardless();

    m_dismissWork.replace(
        m_env.mainQueue().asyncAfter(Layout::dismissDelay(hasAction), [this, token = m_liveness.token()] {
            // The block can outlive this object; the token, held by the block itself, is checked
            // before any member is touched.
            if (!token.alive())
                return;
            m_panel->orderOut();
            m_kind.reset();
        }));
}

void RepairNoticePanel::place()
{
    // Needs `m_panel` to exist, as its frame gives the height.
    const auto screen = m_host.arrowScreen();
    const auto size = m_panel->frame().size;
    auto origin = Layout::origin(screen, m_host.arrowButtonRect(), size.height);
    if (!origin)
        return;
    UnderArrowPanels::shared().place(*m_panel, *origin, screen ? std::optional(screen->visibleFrame) : std::nullopt);
}

void RepairNoticePanel::dismiss()
{
    m_dismissWork.cancel();
    if (m_panel)
        m_panel->orderOut();
    m_kind.reset();
}

void RepairNoticePanel::dismiss(std::initializer_list<RepairNoticeKind> kinds)
{
    if (m_kind && std::find(kinds.begin(), kinds.end(), *m_kind) != kinds.end())
        dismiss();
}

void RepairNoticePanel::actionClicked()
{
    // Taken down before the action runs, so a notice the action presents stays up.
    dismiss();
    if (m_onAction)
        m_onAction();
}

} // namespace tovalin
