/*
 * Builds the preferences window and composes its title; make returns a new window on each call, so
 * keeping a single one is up to the caller.
 */
#include "preferences/PreferencesWindow.h"

#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/ViewMakers.h"

namespace tovalin::PreferencesWindow {

std::string title()
{
    // The text is looked up on each call, but make sets it once: after a language change the
    // caller must set it again.
    return std::string(DistributionPolicy::displayName) + " · "
        + LocalizationManager::shared().tr("preferences_window_title");
}

std::shared_ptr<platform::Window> make(Environment& env)
{
    auto window = env.windowSystem().makeWindow(platform::Rect(platform::Point{}, contentSize), styleMask);
    // Content is an empty tag whose type selects the maker.
    window->setContentView(env.shared<ViewMakers>().makeContent<Content>());
    window->setIdentifier(std::string(identifier));
    window->setTitle(title());
    window->setContentSize(contentSize);
    window->setContentMinSize(minimumSize);
    window->setMinSize(minimumSize);
    window->setReleasedWhenClosed(false);
    window->setHidesOnDeactivate(false);
    return window;
}

} // namespace tovalin::PreferencesWindow
