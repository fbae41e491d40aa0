#include "calibration/RepairNoticePanel.h"

#include "app/Environment.h"
#include "app/NoticePanelFactory.h"
#include "app/PanelUnderArrow.h"
#include "app/ViewMakers.h"
#include "calibration/CalibrationHost.h"
#include "calibration/RepairNoticeLayout.h"
#include "platform/MainQueue.h"
#include "platform/TextMeasurer.h"
#include "platform/WindowSystem.h"

#include <algorithm>

namespace tovalin {

namespace Layout = RepairNoticeLayout;

RepairNoticePanel::RepairNoticePanel(Environment& env, CalibrationHost& host, std::function<void()> onAction)
    : m_env(env)
    , m_host(host)
    , m_onAction(std::move(onAction))
{
}

void RepairNoticePanel::present(std::string text, std::optional<std::string> actionTitle, RepairNoticeKind kind)
{
    m_dismissWork.cancel();
    m_kind = kind;
    const bool hasAction = actionTitle.has_value();
    m_notice = Notice{std::move(text), std::move(actionTitle), 0};

    // The larger of the measured text and what the view asks for (nothing without a view).
    auto content = ViewMakers::shared().make(*this);
    double measured = m_env.textMeasurer().measure(m_notice.text, Layout::messageStyle, Layout::labelWidth).height;
    if (content)
        measured = std::max(measured, content->fittingSize().height - Layout::panelHeight(0, hasAction));
    m_notice.labelHeight = Layout::labelHeight(measured);
    const double height = Layout::panelHeight(m_notice.labelHeight, hasAction);

    if (!m_panel)
        m_panel = makeNoticePanel(m_env.windowSystem(), platform::Size{Layout::panelWidth, height}, "RepairNotice");
    m_panel->setContentView(std::move(content));
    m_panel->setContentSize(platform::Size{Layout::panelWidth, height});
    place();
    m_panel->orderFrontRegardless();

    m_dismissWork.replace(
        m_env.mainQueue().asyncAfter(Layout::dismissDelay(hasAction), [this, token = m_liveness.token()] {
            if (!token.alive())
                return;
            m_panel->orderOut();
            m_kind.reset();
        }));
}

void RepairNoticePanel::relayout()
{
    if (isVisible())
        place();
}

void RepairNoticePanel::place()
{
    const auto screen = m_host.arrowScreen();
    const auto size = m_panel->frame().size;
    auto origin = Layout::origin(screen, m_host.arrowButtonRect(), size.height);
    if (!origin)
        return;
    const auto visibleFrame = screen ? std::optional(screen->visibleFrame) : std::nullopt;
    origin = PanelUnderArrow::clearOfOthers(*origin, size, otherPanelFrames(), visibleFrame);
    if (*origin != m_panel->frame().origin)
        m_panel->setFrameOrigin(*origin);
}

std::vector<platform::Rect> RepairNoticePanel::otherPanelFrames() const
{
    // The panels a person reads and clicks; the marks drawn over the menu bar let the pointer
    // through and never reach down to where the notice hangs.
    std::vector<platform::Rect> frames;
    for (const auto& window : m_env.windowSystem().windows()) {
        if (window != m_panel && window->isPanel() && window->isVisible() && !window->ignoresMouseEvents())
            frames.push_back(window->frame());
    }
    return frames;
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
    dismiss();
    if (m_onAction)
        m_onAction();
}

} // namespace tovalin
