#include "app/DirectAppUpdater.h"

#include "app/Environment.h"

#include <string>
#include <string_view>

namespace tovalin {

namespace {

/// Whether the bundle path's last component has the extension "app" (a trailing slash of a
/// folder path does not count as a component).
bool isApplicationBundle(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "app";
}

} // namespace

DirectAppUpdater::DirectAppUpdater(Environment& env)
    : m_env(env)
    , m_driver(true, [&env] { env.workspace().activateCurrentApplication(true); })
{
}

DirectAppUpdater::~DirectAppUpdater()
{
    m_canCheckObservation.reset();
    m_updater.reset();
}

DirectAppUpdater& DirectAppUpdater::shared()
{
    return Environment::current().shared<DirectAppUpdater>();
}

void DirectAppUpdater::start()
{
    if (m_updater)
        return;
    const std::string bundlePath = m_env.system().mainBundlePath();
    if (!isApplicationBundle(bundlePath))
        return;
    m_updater = m_env.updateFramework().makeUpdater(bundlePath, bundlePath, m_driver);
    if (!m_updater)
        return;
    if (m_updater->start()) {
        // Shown in the window's failed stage only; the framework's errors are not logged.
        m_updater.reset();
        m_driver.clearProgress();
        m_driver.present(UpdateStage::failed);
        return;
    }
    m_canCheckObservation = m_updater->observeCanCheckForUpdates([this](bool canCheck) {
        m_canCheck = canCheck;
        m_changed.emit();
    });
}

} // namespace tovalin
