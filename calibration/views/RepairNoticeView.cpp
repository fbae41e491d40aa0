/*
 * Registers the recipe that turns a repair notice panel into a NoticeView, with text, sizes and an
 * optional button taken from the notice and the layout constants.
 */
#include "calibration/views/RepairNoticeView.h"

#include "app/ViewMakers.h"
#include "app/views/NoticeView.h"
#include "calibration/RepairNoticeLayout.h"
#include "calibration/RepairNoticePanel.h"
#include "platform/qt/WidgetView.h"

namespace tovalin {

namespace Layout = RepairNoticeLayout;

void RepairNoticeView::install(ViewMakers& makers)
{
    // hasAction is captured by value because the label callback is moved into the view and
    // outlives this call. The button holds the panel by reference, so the panel must outlive the
    // view.
    makers.install<RepairNoticePanel>([](RepairNoticePanel& panel) {
        const auto& notice = panel.notice();
        const bool hasAction = notice.actionTitle.has_value();
        NoticeView::Content content{notice.text, Layout::messageStyle, Qt::AlignHCenter, Layout::panelWidth,
            Layout::labelWidth, Layout::panelHeight(0, hasAction),
            [hasAction](double labelHeight) { return Layout::labelFrame(labelHeight, hasAction); }, {}};
        if (hasAction)
            content.buttons.push_back(
                {*notice.actionTitle, Layout::buttonFrame(), [&panel] { panel.actionClicked(); }});
        return qt::makeWidgetView<NoticeView>(std::move(content));
    });
}

} // namespace tovalin
