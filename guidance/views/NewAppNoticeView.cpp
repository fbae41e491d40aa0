/*
 * Registers a maker that turns a launch centre's current notice into a `NoticeView`: texts from
 * the notice, sizes and frames from the policy, and both buttons routed back to the centre.
 */
#include "guidance/views/NewAppNoticeView.h"

#include "app/ViewMakers.h"
#include "app/views/NoticeView.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/NewAppNoticePanelPolicy.h"
#include "platform/qt/WidgetView.h"

namespace tovalin {

namespace Policy = NewAppNoticePanelPolicy;

void NewAppNoticeView::install(ViewMakers& makers)
{
    makers.install<NewAppLaunchCenter>([](NewAppLaunchCenter& center) {
        const auto& notice = center.notice();
        // The button callbacks capture the centre by reference, so it must outlive the view.
        NoticeView::Content content{notice.message, Policy::messageStyle, Qt::AlignLeft, Policy::panelWidth,
            Policy::labelWidth, Policy::chromeHeight, Policy::labelFrame,
            {{notice.arrangeTitle, Policy::arrangeFrame(), [&center] { center.arrangeClicked(); }},
                {notice.ignoreTitle, Policy::ignoreFrame(), [&center] { center.ignoreClicked(); }}}};
        return qt::makeWidgetView<NoticeView>(std::move(content));
    });
}

} // namespace tovalin
