/*
 * Fills the environment's ViewMakers with one install call per view class. In main.cpp this comes
 * after installImplementations and before the shared UpdateWindow is first requested, so the
 * makers are in place by then.
 */
#include "program/AppViews.h"

#include "app/Environment.h"
#include "app/ViewMakers.h"
#include "app/views/UpdateWindowView.h"
#include "calibration/views/RepairNoticeView.h"
#include "guidance/views/FirstLaunchCoachView.h"
#include "guidance/views/NewAppNoticeView.h"
#include "guidance/views/PlacementCoachView.h"
#include "guidance/views/StatusToastView.h"
#include "iconshelf/views/MenuBarAccessView.h"
#include "preferences/views/PreferencesView.h"

namespace tovalin {

void installAppViews(Environment& env)
{
    // Every install below receives this one object, obtained from the environment passed in.
    auto& makers = env.shared<ViewMakers>();
    PreferencesView::install(makers);
    UpdateWindowView::install(makers);
    PlacementCoachView::install(makers);
    FirstLaunchCoachView::install(makers);
    NewAppNoticeView::install(makers);
    RepairNoticeView::install(makers);
    StatusToastView::install(makers);
    MenuBarAccessView::install(makers);
}

} // namespace tovalin
