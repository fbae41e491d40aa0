/*
 * Follows another application's status item until its menu is gone, then runs the end callback
 * once. Accessibility notifications and user input are hints that the menu may have closed: they
 * lead to a delayed check that reads the elements on a worker queue and returns to the main queue
 * to stop. A destroyed element, the watchdog and the destructor stop the session directly.
 * Callbacks test a liveness token before touching the session, and `m_stopped` keeps late ones
 * from acting.
 */
#include "iconshelf/ExternalMenuAccessSession.h"

#include "app/Environment.h"
#include "iconshelf/MenuBarAccessScan.h"
#include "iconshelf/NativeStatusItemClick.h"
#include "statusbar/StatusBarController.h"

#include <string>
#include <utility>
#include <vector>

namespace tovalin {

namespace {

using platform::AXElement;
using platform::axValueAs;
using platform::Event;
using platform::EventType;
namespace AX = platform::AX;

// Key presses are watched only to recognise their releases; a press by itself starts no check.
constexpr platform::EventMask kWatchedEvents = platform::eventMask(EventType::leftMouseUp)
    | platform::eventMask(EventType::rightMouseUp) | platform::eventMask(EventType::keyUp)
    | platform::eventMask(EventType::keyDown);

bool closesMenu(uint16_t keyCode)
{
    return keyCode == ExternalMenuAccessSession::returnKeyCode || keyCode == ExternalMenuAccessSession::escapeKeyCode
        || keyCode == ExternalMenuAccessSession::keypadEnterKeyCode;
}

} // namespace

ExternalMenuAccessSession::ExternalMenuAccessSession(Environment& env, AXElement item, OnEnd onEnd)
    : m_env(env)
    , m_item(std::move(item))
    , m_onEnd(std::move(onEnd))
    , m_checkQueue(std::make_unique<platform::WorkerQueue>(std::string(checkQueueLabel), env.workerActivity()))
{
    startObserving();
    startMonitoring();
    // Ends the session even if no notification or input ever arrives, so the end callback is not
    // left waiting.
    m_watchdog.replace(m_env.mainQueue().asyncAfter(watchdogDelay, [this, token = m_liveness.token()] {
        if (token.alive())
            stop();
    }));
}

ExternalMenuAccessSession::~ExternalMenuAccessSession()
{
    // Destroying a running session also runs the end callback; after an earlier stop this does
    // nothing.
    stop();
}

// A failure here leaves the session running on input monitoring and the watchdog alone. `m_app` is
// stored before the observer is created, so the visibility check can use the application element
// even when there is no observer.
void ExternalMenuAccessSession::startObserving()
{
    auto& accessibility = m_env.accessibility();
    const auto pid = accessibility.pid(m_item);
    if (pid.error != platform::AXError::success)
        return;
    AXElement app = accessibility.applicationElement(pid.pid);
    accessibility.setMessagingTimeout(app, visibilityTimeout);
    m_app = app;
    auto created = accessibility.createObserver(
        pid.pid, [this, token = m_liveness.token()](const AXElement&, std::string_view notification) {
            if (token.alive())
                externalMenuNotification(notification);
        });
    if (created.error != platform::AXError::success || !created.observer)
        return;
    m_observer = std::move(created.observer);
    for (const AXElement& element : {app, m_item}) {
        m_observer->addNotification(element, AX::menuClosed);
        m_observer->addNotification(element, AX::elementDestroyed);
    }
    m_observer->addRunLoopSourceToMainLoop();
}

void ExternalMenuAccessSession::startMonitoring()
{
    auto& input = m_env.input();
    m_monitor = input.addGlobalMonitor(kWatchedEvents, [this, token = m_liveness.token()](const Event& event) {
        if (token.alive())
            this->input(event);
    });
    m_localMonitor = input.addLocalMonitor(
        kWatchedEvents, [this, token = m_liveness.token()](const Event& event) -> std::optional<Event> {
            if (token.alive())
                this->input(event);
            // Handing the event back unchanged makes this monitor a mere onlooker.
            return event;
        });
}

// A destroyed element leaves nothing to check. Any other notification is treated as a hint, since
// a menu may still be showing.
void ExternalMenuAccessSession::externalMenuNotification(std::string_view notification)
{
    if (notification == AX::elementDestroyed)
        stop();
    else
        checkAfterInteraction();
}

void ExternalMenuAccessSession::input(const Event& event)
{
    // Our own synthesized click is not the user's: the menu it opens may not show yet.
    if (event.sourceUserData == NativeStatusItemClick::eventMarker)
        return;
    if (event.type == EventType::keyDown) {
        m_keysDown.insert(event.keyCode);
        return;
    }
    if (event.type == EventType::keyUp) {
        // A key released that went down before the session began is the one that chose the item.
        if (m_keysDown.erase(event.keyCode) == 0 || !closesMenu(event.keyCode))
            return;
    }
    checkAfterInteraction();
}

// The delay gives the menu time to close before it is looked for. Several checks may be pending at
// once, so `m_stopped` is tested both before the worker is used and again when its answer arrives.
void ExternalMenuAccessSession::checkAfterInteraction()
{
    m_env.mainQueue().asyncAfter(checkDelay, [this, token = m_liveness.token()] {
        if (!token.alive() || m_stopped)
            return;
        // The reads can block on the other application, so they leave the main queue. `this` is
        // merely carried through to the last step, where the token is tested before it is used.
        m_checkQueue->async([&accessibility = m_env.accessibility(), &mainQueue = m_env.mainQueue(), item = m_item,
                                app = m_app, this, token] {
            // Only the values taken on the main thread are read here, never the session.
            const bool visible = visibleMenu(accessibility, item) || (app && visibleMenu(accessibility, *app));
            mainQueue.async([this, token, visible] {
                if (token.alive() && !m_stopped && !visible)
                    stop();
            });
        });
    });
}

void ExternalMenuAccessSession::stop()
{
    if (m_stopped)
        return;
    // Set before anything else, so a nested call to `stop()`, including one from the end callback,
    // returns at once. The callback comes last, after the observer and monitors are released.
    m_stopped = true;
    m_watchdog.cancel();
    if (m_observer) {
        m_observer->removeRunLoopSourceFromMainLoop();
        m_observer.reset();
    }
    m_monitor.reset();
    m_localMonitor.reset();
    if (m_onEnd)
        m_onEnd();
}

// Looks among the element's direct children for a menu or popover that is showing. Children whose
// reads fail count as not showing, so an application that stops answering lets the session end.
bool ExternalMenuAccessSession::visibleMenu(platform::Accessibility& accessibility, AXElement element)
{
    accessibility.setMessagingTimeout(element, visibilityTimeout);
    auto children = platform::axChildren(accessibility, element);
    // Bounds the work, as a child can cost several reads, each subject to the timeout.
    if (children.size() > menuChildrenLimit)
        children.resize(menuChildrenLimit);
    for (auto& child : children) {
        accessibility.setMessagingTimeout(child, visibilityTimeout);
        const auto role = MenuBarAccessScan::readText(accessibility, child, AX::role);
        if (!role || (*role != AX::roleMenu && *role != AX::rolePopover))
            continue;
        const auto shown = accessibility.copyAttribute(child, AX::visible);
        // A readable visible flag settles the matter for this child. Only without one does a
        // non-empty list of visible children count as showing.
        if (const auto flag = shown.error == platform::AXError::success ? axValueAs<bool>(shown.value) : std::nullopt) {
            if (*flag)
                return true;
            continue;
        }
        const auto entries = accessibility.copyAttribute(child, AX::visibleChildren);
        const auto list = entries.error == platform::AXError::success ? axValueAs<std::vector<AXElement>>(entries.value)
                                                                      : std::nullopt;
        if (list && !list->empty())
            return true;
    }
    return false;
}

ExternalMenuAccessSession::OnEnd ExternalMenuAccessSession::endingCurrentAccess(StatusBarController& bar)
{
    // The serial is read now, not when the session ends, so the callback names the access current
    // at this call even if another has begun since. The bar is held by reference and must outlive
    // the callback.
    return [&bar, access = bar.externalMenuAccessSerial()] { bar.endExternalMenuAccess(access); };
}

} // namespace tovalin
