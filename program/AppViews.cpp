#include "program/AppViews.h"

#include "app/Environment.h"
#include "app/ViewMakers.h"
#include "app/views/UpdateWindowView.h"
#include "guidance/views/PlacementCoachView.h"
#include "preferences/views/PreferencesWindowPage.h"

namespace tovalin {

void installAppViews(Environment& env)
{
    auto& makers = env.shared<ViewMakers>();
    PreferencesWindowPage::install(makers);
    UpdateWindowView::install(makers);
    PlacementCoachView::install(makers);
}

} // namespace tovalin
