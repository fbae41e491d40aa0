#pragma once

#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Signal.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tovalin::sim {

class SimulatedDesktop;
class SimulatedStatusItem;
class SimulatedWindow;
struct ItemSetup;
class SimulatedAXObserver;

/// The Accessibility API over the simulated desktop.
///
/// The applications answer on the desktop's main thread: a call from a worker hands over to the
/// main thread (`MainQueue::sync`) to read the desktop, so the answer always matches what the
/// desktop shows, and in tests it waits on the virtual clock only. Before answering, an
/// application takes its latency (`AppAccessibilitySetup`); a caller whose messaging timeout is
/// shorter, or any caller of a hung application, waits out the timeout on the clock (a worker
/// sleeps; the main thread is blocked, which in tests moves virtual time at once) and gets
/// `cannotComplete`.
///
/// The tree: application → "AXExtrasMenuBar" → items (bar order, left to right; this program's
/// own items too) → an image element (when the item has one) and the opened menu → its entries.
/// The application's children hold its menu bar ("AXMenuBar"), whose children are the system
/// menu and its menu titles ("AXMenuBarItem", with frames; see `SimulatedStatusBar::menuTitles`).
/// An opened menu is also a child of its application. A hit test finds, front to back: this
/// program's windows at or above the status-bar level, an opened menu, a shown status item (or
/// its image), this program's lower windows, and the menu bar of the application that owns it.
/// Items the bar does not show follow `ScenarioOptions::hiddenItemsReading`.
///
/// Observers deliver "AXMenuClosed" (registered on the item or its application) when a menu of
/// that application closes, and "AXUIElementDestroyed" for registered items and applications
/// when the application quits; always on the main queue, and only while their run-loop source is
/// in the main loop at the moment of delivery.
class SimulatedAccessibility final : public platform::Accessibility {
public:
    SimulatedAccessibility(SimulatedDesktop& desktop, platform::MainQueue& mainQueue, platform::Clock& clock);
    ~SimulatedAccessibility() override;
    SimulatedAccessibility(const SimulatedAccessibility&) = delete;
    SimulatedAccessibility& operator=(const SimulatedAccessibility&) = delete;

    // platform::Accessibility
    bool isProcessTrusted() const override { return m_trusted.load(); }
    platform::AXElement applicationElement(int pid) const override;
    platform::AXElement systemWideElement() const override;
    platform::AXPidResult pid(const platform::AXElement& element) const override;
    platform::AXError setMessagingTimeout(platform::AXElement& element, double seconds) const override;
    platform::AXAttributeResult copyAttribute(const platform::AXElement& element, std::string_view attribute) override;
    platform::AXActionNamesResult copyActionNames(const platform::AXElement& element) override;
    platform::AXError performAction(const platform::AXElement& element, std::string_view action) override;
    platform::AXElementResult elementAtPosition(const platform::AXElement& systemWide, float x, float y) override;
    platform::AXObserverResult createObserver(int pid, platform::AXObserver::Callback callback) override;

    // --- The desktop's side (main thread) ------------------------------------------------------

    /// The user grants or takes back this program's trust (any thread).
    void setTrusted(bool trusted) { m_trusted.store(trusted); }
    /// The element standing for a status item, as the tree lists it.
    platform::AXElement elementFor(const std::shared_ptr<SimulatedStatusItem>& item);
    /// The element of the menu open on `item`, null when none is.
    platform::AXElement openMenuElement(const std::shared_ptr<SimulatedStatusItem>& item);
    /// A menu of an application closed: tells the observers.
    void menuClosed(const std::shared_ptr<SimulatedStatusItem>& item);
    /// An application is quitting: its elements are destroyed.
    void applicationQuitting(int pid);
    /// A new world: every element is forgotten.
    void reset();

private:
    friend class SimulatedAXObserver;
    enum class Kind {
        application,
        systemWide,
        extrasBar,
        appMenuBar,
        menuTitle,
        item,
        image,
        menu,
        menuEntry,
        ownWindow
    };
    struct Node {
        Kind kind = Kind::item;
        int pid = 0;
        std::weak_ptr<SimulatedStatusItem> item;
        std::weak_ptr<SimulatedWindow> window;
        /// menu: the opening it stands for; menu entry: its index.
        uint64_t serial = 0;
        size_t index = 0;
    };
    struct Answer {
        platform::AXError error = platform::AXError::success;
        double latency = 0.0;
        bool hung = false;
    };

    template <class Result, class Read> Result message(const platform::AXElement& element, Read read);
    /// The application's answer as the desktop stands now (main thread). `applicationReached`:
    /// the element's application was just found running, so what lives as long as it does lives.
    template <class Result, class Read>
    Result answer(const platform::AXElement& element, Read& read, bool applicationReached);
    Answer reach(const platform::AXElement& element) const;
    const Node* node(const platform::AXElement& element) const;
    bool isAlive(const platform::AXElement& element, const Node& node) const;
    /// Whether a kind of element lives exactly as long as its application runs.
    static bool livesWithApplication(Kind kind);
    platform::AXAttributeResult attribute(const platform::AXElement& element, const Node& node, std::string_view name);
    platform::AXAttributeResult itemAttribute(
        const platform::AXElement& element, const Node& node, std::string_view name);
    std::vector<std::string> actionNames(const Node& node) const;
    platform::AXError perform(const Node& node, std::string_view action);
    platform::AXElementResult hitTest(double x, double y);
    platform::AXElement token(Node node, uint64_t key);
    platform::AXElement itemElement(const std::shared_ptr<SimulatedStatusItem>& item);
    platform::AXElement menuElement(const std::shared_ptr<SimulatedStatusItem>& item);
    platform::AXElement extrasBar(int pid);
    std::vector<platform::AXElement> listedItems(int pid);
    std::vector<platform::AXElement> menuTitleElements(int pid);
    platform::AXAttributeResult menuTitleAttribute(const Node& node, std::string_view name);
    std::optional<platform::Rect> axFrame(const SimulatedStatusItem& item) const;
    std::optional<platform::Rect> menuFrame(const SimulatedStatusItem& item) const;
    const ItemSetup* setupOf(const SimulatedStatusItem& item) const;
    double topOfPrimary() const;
    void notify(int pid, const std::vector<platform::AXElement>& about, std::string_view name,
        const platform::AXElement& subject);

    SimulatedDesktop& m_desktop;
    platform::MainQueue& m_mainQueue;
    platform::Clock& m_clock;
    std::atomic<bool> m_trusted{true};
    // Main thread only.
    uint64_t m_nextToken = 16;
    /// The nodes by token, from `m_firstNodeToken` on, in token order: a message finds its node at
    /// once, and may make others while it holds it.
    std::vector<std::unique_ptr<Node>> m_nodes;
    uint64_t m_firstNodeToken = 16;
    /// Key of a node (kind, pid, thing) → its token, so reading it again gives the same element.
    std::map<std::tuple<int, int, uint64_t>, uint64_t> m_tokens;
    /// By process id: the elements of its menu titles made so far, by index; a title keeps its
    /// element as long as the tokens do, and every look at the menus lists them.
    std::map<int, std::vector<platform::AXElement>> m_menuTitleElements;
    uint64_t m_menuSerial = 0;
    std::vector<std::weak_ptr<SimulatedAXObserver>> m_observers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tovalin::sim
