#pragma once

#include "platform/Accessibility.h"
#include "platform/Event.h"
#include "platform/Liveness.h"
#include "platform/Signal.h"
#include "platform/WorkItem.h"
#include "platform/WorkerQueue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace tovalin {

class Environment;
class StatusBarController;

/// Watches one menu that the Icon Shelf opened in another application and calls its end handler
/// exactly once when that menu is gone: at once when the item or its application is destroyed;
/// 0.2 s after the menu-closed notification, a mouse-up anywhere or a key-up of Return, Escape or
/// keypad Enter, when neither the item nor its application shows a menu then; after 300 s
/// whatever the menu does; or when the owner stops or destroys it.
///
/// The program's own synthesized click (it carries `NativeStatusItemClick::eventMarker`) and the
/// release of a key that was already down when the session began (the Return that chose the
/// item) are not the user's interaction with the menu and check nothing: a menu that takes a
/// while to appear after them is left open.
///
/// Main thread, apart from `visibleMenu`. The observer, the monitors, the watchdog and the
/// delayed checks reach the session only while it exists; the owner keeps it alive.
class ExternalMenuAccessSession {
public:
    using OnEnd = std::function<void()>;

    static constexpr std::string_view checkQueueLabel = "com.zellaklabs.tovalin.menu-lifetime";
    static constexpr double checkDelay = 0.2;
    static constexpr double watchdogDelay = 300.0;
    /// How long one visibility read may wait for the application.
    static constexpr double visibilityTimeout = 0.1;
    /// Children of an element looked at for a menu.
    static constexpr size_t menuChildrenLimit = 24;
    /// Return, Escape and keypad Enter: the keys that choose from or dismiss a menu.
    static constexpr uint16_t returnKeyCode = 36;
    static constexpr uint16_t escapeKeyCode = 53;
    static constexpr uint16_t keypadEnterKeyCode = 76;

    /// Starts watching the menu of `item` at once.
    ExternalMenuAccessSession(Environment& env, platform::AXElement item, OnEnd onEnd);
    /// Stops first (the end handler runs when it has not yet).
    ~ExternalMenuAccessSession();
    ExternalMenuAccessSession(const ExternalMenuAccessSession&) = delete;
    ExternalMenuAccessSession& operator=(const ExternalMenuAccessSession&) = delete;

    /// The event monitors' handler.
    void input(const platform::Event& event);
    /// Looks 0.2 s from now whether a menu still shows; each call looks once of its own.
    void checkAfterInteraction();
    /// Ends the session: removes the observer, the monitors and the watchdog, then calls the end
    /// handler. Only the first call does anything.
    void stop();
    bool isStopped() const { return m_stopped; }
    const platform::AXElement& item() const { return m_item; }

    /// Whether `element` shows a visible menu or popover among its first 24 children. Any thread;
    /// blocking reads of at most 0.1 s each; a read that fails counts as nothing visible.
    static bool visibleMenu(platform::Accessibility& accessibility, platform::AXElement element);

    /// The end handler for a session opened under the bar's current external-menu access: it
    /// ends that access only, never one a later activation began. A replaced session that ends
    /// or is destroyed late thus cannot hand the bar back under the newer menu.
    static OnEnd endingCurrentAccess(StatusBarController& bar);

private:
    void externalMenuNotification(std::string_view notification);
    void startObserving();
    void startMonitoring();

    Environment& m_env;
    const platform::AXElement m_item;
    std::shared_ptr<platform::AXObserver> m_observer;
    std::optional<platform::AXElement> m_app;
    platform::Subscription m_monitor;
    platform::Subscription m_localMonitor;
    platform::WorkSlot m_watchdog;
    bool m_stopped = false;
    const OnEnd m_onEnd;
    std::unique_ptr<platform::WorkerQueue> m_checkQueue;
    /// Keys that went down while the session watched; the release of any other key began before it.
    std::set<uint16_t> m_keysDown;
    platform::Liveness m_liveness;
};

} // namespace tovalin
