/*
 * Keeps one native window in step with the update driver. Each driver change runs follow, which
 * builds the window on first need and then shows or hides it; once built, fitContent also runs on
 * each change and matches the height to the view. The subscriptions capture this and are the last
 * member, so they are dropped before the window and the references they use.
 */
#include "app/UpdateWindow.h"

#include "app/DirectAppUpdater.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/ViewMakers.h"

namespace tovalin {

namespace {

/// The window's height before the view has told its own.
constexpr double kFallbackHeight = 180.0;

} // namespace

UpdateWindow::UpdateWindow(Environment& env)
    : UpdateWindow(env, env.shared<DirectAppUpdater>().driver())
{
}

UpdateWindow::UpdateWindow(Environment& env, DirectUpdateUserDriver& driver)
    : m_env(env)
    , m_driver(driver)
{
    m_subscriptions.push_back(m_driver.changed().connect([this] { follow(); }));
    m_subscriptions.push_back(m_driver.frontRequested().connect([this] {
        if (m_window)
            m_window->makeKeyAndOrderFront();
    }));
    // The driver may already want its window by now, and that change was signalled before the
    // connections above existed.
    follow();
}

UpdateWindow::~UpdateWindow() = default;

UpdateWindow& UpdateWindow::shared()
{
    return Environment::current().shared<UpdateWindow>();
}

void UpdateWindow::build()
{
    auto content = m_env.shared<ViewMakers>().make(m_driver);
    // Measured before the content is moved into the window below. With no view maker installed the
    // content is null and the fallback height of 180 stands in.
    const double height = content ? content->fittingSize().height : kFallbackHeight;
    m_window = m_env.windowSystem().makeWindow(
        platform::Rect(0, 0, kWidth, height), platform::WindowStyleMask::titled | platform::WindowStyleMask::closable);
    m_window->setContentView(std::move(content));
    m_window->setTitle(std::string(DistributionPolicy::displayName));
    // m_window keeps the window for later showings, so closing must not release it.
    m_window->setReleasedWhenClosed(false);
    m_window->setShouldClose([this] { return m_driver.windowShouldClose(); });
    m_window->center();
    // The view redraws on the same changes; connected after it, this reads its new height.
    m_subscriptions.push_back(m_driver.changed().connect([this] { fitContent(); }));
}

void UpdateWindow::fitContent()
{
    const auto content = m_window ? m_window->contentView() : nullptr;
    if (!content)
        return;
    const double height = content->fittingSize().height;
    // A height of zero or less is ignored, and an unchanged one causes no resize.
    if (height > 0 && height != m_window->contentSize().height)
        m_window->setContentSize(platform::Size{kWidth, height});
}

void UpdateWindow::follow()
{
    if (!m_driver.hasWindow())
        return;
    if (!m_window)
        build();
    if (m_driver.windowShown()) {
        if (!m_window->isVisible())
            m_window->orderFrontRegardless();
    } else {
        m_window->orderOut();
    }
}

} // namespace tovalin
