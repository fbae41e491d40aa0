/*
 * Hands the environment's one shared `ViewMakers` to the preferences page and the update window
 * for their installation.
 */
#include "app/AppViews.h"

#include "app/Environment.h"
#include "app/UpdateWindowView.h"
#include "app/ViewMakers.h"
#include "preferences/PreferencesWindowPage.h"

namespace tovalin {

void installAppViews(Environment& env)
{
    auto& makers = env.shared<ViewMakers>();
    PreferencesWindowPage::install(makers);
    UpdateWindowView::install(makers);
}

} // namespace tovalin
