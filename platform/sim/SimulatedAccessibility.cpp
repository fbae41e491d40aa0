/*
 * Answers Accessibility requests from the state of the simulated desktop. An element is a process
 * id and a token; the token leads to a Node, which says what kind of thing it stands for and
 * refers to the item or window behind it. Attribute, action and hit-test requests go through
 * message, which checks trust, plays out the application's latency or hang, and reads on the main
 * thread after confirming that the thing still exists. Nodes are made on demand as the tree is
 * read and stay until reset. Observers are held weakly and told about closed menus and quitting
 * applications.
 */
#include "platform/sim/SimulatedAccessibility.h"

#include "platform/sim/SimulatedAXObserver.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedWindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tovalin::sim {

using platform::AXAttributeResult;
using platform::AXElement;
using platform::AXError;
using platform::AXValue;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Fixed tokens: every application element is token 1 of its process, the system-wide element is
// token 2 of process 0.
constexpr uint64_t kApplicationToken = 1;
constexpr uint64_t kSystemWideToken = 2;

// Sizes from which menuFrame and the entry attributes work out a menu's geometry; hit testing uses
// the same numbers, so reported frames and hits agree.
constexpr double kMenuEntryHeight = 22.0;
constexpr double kMenuPadding = 5.0;
constexpr double kMenuMinWidth = 180.0;
constexpr double kMenuCharacterWidth = 7.0;

template <class T> AXAttributeResult value(T&& v)
{
    return AXAttributeResult{AXError::success, AXValue(std::forward<T>(v))};
}

AXAttributeResult failure(AXError error)
{
    return AXAttributeResult{error, {}};
}

// Tells a missing text from an empty one: the first fails with noValue, the second succeeds with
// an empty string.
AXAttributeResult optionalText(const std::optional<std::string>& text)
{
    return text ? value(*text) : failure(AXError::noValue);
}

// Items behind the notch keep their real frame in Accessibility like shown ones, although hitTest
// accepts shown items alone.
bool isListed(ItemPlacement placement)
{
    return placement == ItemPlacement::shown || placement == ItemPlacement::behindNotch;
}

} // namespace

SimulatedAccessibility::SimulatedAccessibility(
    SimulatedDesktop& desktop, platform::MainQueue& mainQueue, platform::Clock& clock)
    : m_desktop(desktop)
    , m_mainQueue(mainQueue)
    , m_clock(clock)
{
}

SimulatedAccessibility::~SimulatedAccessibility() = default;

// --- Identity ---------------------------------------------------------------------------------

AXElement SimulatedAccessibility::applicationElement(int pid) const
{
    return AXElement(pid, kApplicationToken);
}

AXElement SimulatedAccessibility::systemWideElement() const
{
    return AXElement(0, kSystemWideToken);
}

// Answered from the element itself without a message, so neither trust nor a quit application
// matters here. The system-wide element belongs to no process and is refused.
platform::AXPidResult SimulatedAccessibility::pid(const AXElement& element) const
{
    if (element.isNull())
        return {AXError::illegalArgument, 0};
    if (element.token() == kSystemWideToken && element.processIdentifier() == 0)
        return {AXError::illegalArgument, 0};
    return {AXError::success, element.processIdentifier()};
}

platform::AXError SimulatedAccessibility::setMessagingTimeout(AXElement& element, double seconds) const
{
    if (element.isNull() || !std::isfinite(seconds) || seconds < 0)
        return AXError::illegalArgument;
    // Zero clears the element's own timeout, after which message falls back to the scenario's
    // default. The check above has already turned away negative, infinite and NaN values.
    element.setMessagingTimeoutValue(seconds > 0 ? std::optional<double>(seconds) : std::nullopt);
    return AXError::success;
}

// Gives the same element for the same kind, process and key until reset, so callers can compare
// elements for equality. When the key is known, the Node passed in is dropped and the stored one
// stays. Kind is part of the key, which lets an item and its image both use the item's id.
AXElement SimulatedAccessibility::token(Node n, uint64_t key)
{
    const auto mapKey = std::make_tuple(static_cast<int>(n.kind), n.pid, key);
    if (auto it = m_tokens.find(mapKey); it != m_tokens.end())
        return AXElement(n.pid, it->second);
    // The counter and m_nodes grow together, which keeps token t at index t - m_firstNodeToken.
    // Adding to one without the other would make node() return the wrong entry.
    const uint64_t t = m_nextToken++;
    m_tokens.emplace(mapKey, t);
    // Read before n is moved from.
    const int pid = n.pid;
    // Each Node has its own allocation, so its address survives growth of the vector. Readers hold
    // a Node reference while they call token() for children or parents, and that reference has to
    // stay valid.
    m_nodes.push_back(std::make_unique<Node>(std::move(n)));
    return AXElement(pid, t);
}

AXElement SimulatedAccessibility::extrasBar(int pid)
{
    return token(Node{Kind::extrasBar, pid, {}, {}, 0, 0}, 0);
}

AXElement SimulatedAccessibility::itemElement(const std::shared_ptr<SimulatedStatusItem>& item)
{
    return token(Node{Kind::item, item->owner().processIdentifier, item, {}, 0, 0}, item->id());
}

AXElement SimulatedAccessibility::elementFor(const std::shared_ptr<SimulatedStatusItem>& item)
{
    return item ? itemElement(item) : AXElement();
}

// Gives an element for this item's menu while it is the open one, otherwise an empty element. The
// desktop's menu serial is both the key and part of the Node, so an element made under one serial
// fails isAlive once the serial differs.
AXElement SimulatedAccessibility::menuElement(const std::shared_ptr<SimulatedStatusItem>& item)
{
    if (!item || m_desktop.foreignMenuItem() != item)
        return AXElement();
    const uint64_t serial = m_desktop.foreignMenuSerial();
    return token(Node{Kind::menu, item->owner().processIdentifier, item, {}, serial, 0}, serial);
}

AXElement SimulatedAccessibility::openMenuElement(const std::shared_ptr<SimulatedStatusItem>& item)
{
    return menuElement(item);
}

// Finds the stored Node, or null for a token outside the current range or one paired with another
// process. Application and system-wide elements have fixed tokens without a stored Node; answer
// builds theirs.
const SimulatedAccessibility::Node* SimulatedAccessibility::node(const AXElement& element) const
{
    const uint64_t t = element.token();
    if (t < m_firstNodeToken || t - m_firstNodeToken >= m_nodes.size())
        return nullptr;
    const Node* n = m_nodes[t - m_firstNodeToken].get();
    return n->pid == element.processIdentifier() ? n : nullptr;
}

// Drops all nodes and makes the elements handed out for them invalid. The token counter goes on:
// if the next token is 40, the first valid one becomes 40, an old element with 39 is refused, and
// the next Node takes index 0.
void SimulatedAccessibility::reset()
{
    m_nodes.clear();
    m_firstNodeToken = m_nextToken;
    // The map and the title cache have to go together with the nodes, or they would hand out
    // tokens that lead to no Node.
    m_tokens.clear();
    m_menuTitleElements.clear();
    for (const auto& item : m_desktop.statusBar().orderedItems())
        item->forgetEarlierShownFrames();
}

// --- Messaging ----------------------------------------------------------------------------------

SimulatedAccessibility::Answer SimulatedAccessibility::reach(const AXElement& element) const
{
    if (element.isNull())
        return {AXError::illegalArgument};
    if (element.processIdentifier() == 0 && element.token() == kSystemWideToken)
        return {};
    const auto* app = m_desktop.workspace().appByPid(element.processIdentifier());
    if (app) {
        if (!app->running)
            return {AXError::invalidUIElement};
        return {AXError::success, app->setup.accessibility.latency, app->setup.accessibility.hung};
    }
    // This program answers its own messages at once.
    if (element.processIdentifier() == m_desktop.workspace().ownProcessIdentifier())
        return {};
    return {AXError::invalidUIElement};
}

// Last step of a message, run on the main thread: finds or builds the Node, checks that it is
// alive and calls read. With applicationReached the caller vouches that the process was found
// running in the same turn, which saves a second lookup for kinds that live as long as their
// application. Items, menus and windows are checked regardless, since they can go while the
// application runs.
template <class Result, class Read>
Result SimulatedAccessibility::answer(const AXElement& element, Read& read, bool applicationReached)
{
    Result result;
    // Trust taken away while the message was on its way stops it too.
    if (!m_trusted.load()) {
        result.error = AXError::apiDisabled;
        return result;
    }
    if (element.token() == kApplicationToken || element.token() == kSystemWideToken) {
        // Fixed tokens have no entry in m_nodes, so a temporary Node stands in for the length of
        // the read.
        Node fixed{element.token() == kApplicationToken ? Kind::application : Kind::systemWide,
            element.processIdentifier(), {}, {}, 0, 0};
        if (!applicationReached && !isAlive(element, fixed)) {
            result.error = AXError::invalidUIElement;
            return result;
        }
        return read(element, fixed);
    }
    const Node* n = node(element);
    if (!n || (!(applicationReached && livesWithApplication(n->kind)) && !isAlive(element, *n))) {
        result.error = AXError::invalidUIElement;
        return result;
    }
    return read(element, *n);
}

// Carries one request to the element's application and back, blocking the caller. Off the main
// thread, an application without latency is answered in a single trip to the main queue; a slow
// one costs a trip to learn the latency, a sleep on the calling thread and a second trip to read.
// Result needs a default constructor and an error member.
template <class Result, class Read> Result SimulatedAccessibility::message(const AXElement& element, Read read)
{
    Result result;
    if (!m_trusted.load()) {
        result.error = AXError::apiDisabled;
        return result;
    }
    // On the main thread an application that answers at once is read in place: the desktop is
    // there, and the folded bar's look at the front menus sends its messages from here.
    if (m_mainQueue.isMainThread()) {
        // A slow, hung or unreachable application does not return here and goes on to the general
        // path below.
        if (const Answer reached = reach(element);
            reached.error == AXError::success && !reached.hung && reached.latency <= 0)
            return answer<Result>(element, read, true);
    }
    // Where the desktop is gone by the time the answer would come, there is nothing to read.
    std::weak_ptr<bool> alive = m_alive;
    // On the main queue: the application's answer as the desktop stands now.
    const auto answerNow = [&] {
        if (!alive.lock()) {
            result.error = AXError::cannotComplete;
            return;
        }
        // The application counts as not yet reached, so its state is looked up again: it may have
        // quit during the latency.
        result = answer<Result>(element, read, false);
    };
    Answer reached;
    double timeout = 0;
    bool answered = false;
    // One trip to the main queue for an application that answers at once (a scan sends thousands
    // of messages); a second one after the latency for one that takes its time.
    const auto reachNow = [&] {
        reached = reach(element);
        // A timeout set on the element wins over the scenario's default. It is fetched in the same
        // trip because the scenario belongs to the desktop.
        timeout = element.messagingTimeout().value_or(m_desktop.scenario().options.accessibilityDefaultTimeout);
        if (reached.error == AXError::success && !reached.hung && reached.latency <= 0) {
            answerNow();
            answered = true;
        }
    };
    // Handed over by reference, which the queue's function holds in place: a message allocates
    // nothing to reach the main thread.
    m_mainQueue.sync([&reachNow] { reachNow(); });
    if (answered)
        return result;
    if (reached.error != AXError::success) {
        result.error = reached.error;
        return result;
    }
    // A hung or too slow application costs the caller the full timeout. With a timeout of 0.25, a
    // latency of 0.3 sleeps 0.25 and gives cannotComplete, while a latency of exactly 0.25 is
    // still answered.
    if (reached.hung || reached.latency > timeout) {
        m_clock.sleep(timeout);
        result.error = AXError::cannotComplete;
        return result;
    }
    // The wait happens outside the queued function, so the main queue can serve others while a
    // background caller sleeps.
    m_clock.sleep(reached.latency);
    m_mainQueue.sync([&answerNow] { answerNow(); });
    return result;
}

// Names the kinds that need no life check of their own once the application was reached. It has to
// agree with isAlive: a kind that can vanish earlier must stay out, or answer would read it after
// it has gone.
bool SimulatedAccessibility::livesWithApplication(Kind kind)
{
    return kind == Kind::systemWide || kind == Kind::application || kind == Kind::extrasBar || kind == Kind::appMenuBar
        || kind == Kind::menuTitle;
}

// Decides whether the thing behind a Node still exists. The readers rely on it: they use the
// locked item or window without a null check, because answer runs this first for those kinds.
bool SimulatedAccessibility::isAlive(const AXElement& element, const Node& n) const
{
    const auto& workspace = m_desktop.workspace();
    const bool own = n.pid == workspace.ownProcessIdentifier();
    switch (n.kind) {
    case Kind::systemWide:
        return true;
    case Kind::application:
    case Kind::extrasBar:
    case Kind::appMenuBar:
    case Kind::menuTitle: {
        if (own)
            return true;
        const auto* app = workspace.appByPid(element.processIdentifier());
        return app && app->running;
    }
    case Kind::item:
    case Kind::image: {
        // An item taken off its bar counts as gone even while something still holds the object.
        // Its image shares that fate.
        auto item = n.item.lock();
        return item && item->bar();
    }
    case Kind::menu:
    case Kind::menuEntry: {
        auto item = n.item.lock();
        // Being the open menu's item is not enough: the serial has to match too, so elements from
        // an earlier opening stay invalid when the same item opens its menu again.
        return item && m_desktop.foreignMenuItem() == item && m_desktop.foreignMenuSerial() == n.serial;
    }
    case Kind::ownWindow: {
        auto window = n.window.lock();
        return window && window->isVisible();
    }
    }
    return false;
}

AXAttributeResult SimulatedAccessibility::copyAttribute(const AXElement& element, std::string_view attribute)
{
    // Capturing by reference is fine here because message returns only after the read has finished
    // or been given up.
    return message<AXAttributeResult>(
        element, [&](const AXElement& e, const Node& n) { return this->attribute(e, n, attribute); });
}

platform::AXActionNamesResult SimulatedAccessibility::copyActionNames(const AXElement& element)
{
    return message<platform::AXActionNamesResult>(element, [&](const AXElement&, const Node& n) {
        return platform::AXActionNamesResult{AXError::success, actionNames(n)};
    });
}

platform::AXError SimulatedAccessibility::performAction(const AXElement& element, std::string_view action)
{
    // message reports through an error member, which a bare AXError does not have.
    struct Outcome {
        AXError error = AXError::success;
    };
    return message<Outcome>(element, [&](const AXElement&, const Node& n) {
        return Outcome{perform(n, action)};
    }).error;
}

platform::AXElementResult SimulatedAccessibility::elementAtPosition(const AXElement& systemWide, float x, float y)
{
    // message is not reached on this path, so trust is checked here too; without trust the answer
    // is apiDisabled even for a wrong element.
    if (systemWide != systemWideElement()) {
        if (!m_trusted.load())
            return {AXError::apiDisabled, {}};
        return {AXError::illegalArgument, {}};
    }
    return message<platform::AXElementResult>(systemWide, [&](const AXElement&, const Node&) { return hitTest(x, y); });
}

// --- The tree -----------------------------------------------------------------------------------

double SimulatedAccessibility::topOfPrimary() const
{
    // The height from which y values are flipped. Desktop frames count y upwards, Accessibility
    // counts it downwards from the top of the first screen, so an edge at 876 under a top of 900
    // reads as 24.
    const auto& screens = m_desktop.screens().screens();
    return screens.empty() ? 0.0 : screens.front().frame.maxY();
}

// Finds the scenario's description of an item by its autosave name within the owning application.
// Null is a normal result, for instance when the owner is not among the workspace's applications,
// and callers then use defaults. The pointer leads into the application's own setup and is meant
// for use within the current read.
const ItemSetup* SimulatedAccessibility::setupOf(const SimulatedStatusItem& item) const
{
    const auto* app = m_desktop.workspace().appByPid(item.owner().processIdentifier);
    if (!app)
        return nullptr;
    for (const auto& setup : app->setup.items) {
        if (setup.autosaveName == item.autosaveName())
            return &setup;
    }
    return nullptr;
}

// The item's frame in Accessibility coordinates. Shown items and those behind the notch report
// their committed frame; for the others the scenario chooses the reading. No value means there is
// no frame at all, and listedItems then leaves the item out.
std::optional<Rect> SimulatedAccessibility::axFrame(const SimulatedStatusItem& item) const
{
    const double top = topOfPrimary();
    auto topLeft = [top](const Rect& r) { return Rect(Point{r.minX(), top - r.maxY()}, r.size); };
    if (isListed(item.placement()))
        return topLeft(item.committedFrame());
    switch (m_desktop.scenario().options.hiddenItemsReading) {
    case HiddenItemsReading::absent:
        return std::nullopt;
    case HiddenItemsReading::lastShownFrame:
        if (const auto& shown = item.lastShownFrame())
            return topLeft(*shown);
        // An item with no recorded shown frame reads as sitting at the top left corner, with its
        // layout width.
        return Rect(Point{0, 0}, Size{item.layoutWidth(), m_desktop.screens().statusBarThickness()});
    case HiddenItemsReading::offscreenLeft: {
        const auto screen = m_desktop.statusBar().screenOf(item.committedFrame());
        const double left = screen ? screen->frame.minX() : 0.0;
        const double width = item.layoutWidth();
        // Ends exactly at the left edge of the item's screen: with that edge at 0 and a width of
        // 30, x is -30. Without a screen the edge is taken as 0.
        return Rect(Point{left - width, 0}, Size{width, m_desktop.screens().statusBarThickness()});
    }
    }
    return std::nullopt;
}

// Works out where an item's menu lies, in Accessibility coordinates. The left edges match, and the
// menu starts at the item's maxY, which is its lower edge because y counts downwards here. An item
// without a frame has no menu frame either.
std::optional<Rect> SimulatedAccessibility::menuFrame(const SimulatedStatusItem& item) const
{
    auto frame = axFrame(item);
    auto menu = item.menu();
    const ItemSetup* setup = setupOf(item);
    if (!frame)
        return std::nullopt;
    std::vector<std::string> titles = setup ? setup->menu : std::vector<std::string>{};
    // A real menu object takes precedence over the titles from the scenario.
    if (menu) {
        titles.clear();
        for (const auto& entry : menu->items())
            titles.push_back(entry.title);
    }
    size_t longest = 0;
    for (const auto& t : titles)
        longest = std::max(longest, t.size());
    // Three entries with a longest title of 30 bytes give a width of 30 * 7 + 40 = 250 and a
    // height of 3 * 22 + 10 = 76. Up to 20 bytes the minimum of 180 holds.
    const double width = std::max(kMenuMinWidth, static_cast<double>(longest) * kMenuCharacterWidth + 40.0);
    const double height = static_cast<double>(titles.size()) * kMenuEntryHeight + 2 * kMenuPadding;
    return Rect(Point{frame->minX(), frame->maxY()}, Size{width, height});
}

// Children of the extras bar: the process's items from left to right, without those the scenario
// does not expose and those that have no frame.
std::vector<AXElement> SimulatedAccessibility::listedItems(int pid)
{
    std::vector<AXElement> out;
    auto items = m_desktop.statusBar().orderedItemsOf(pid);
    // The bar orders right to left; Accessibility lists left to right.
    std::reverse(items.begin(), items.end());
    for (const auto& item : items) {
        const ItemSetup* setup = setupOf(*item);
        if (setup && !setup->accessibility.exposed)
            continue;
        if (!axFrame(*item))
            continue;
        out.push_back(itemElement(item));
    }
    return out;
}

// The cache for a process grows as titles appear and does not shrink; the first count elements are
// returned. If six were made and four titles remain, four come back, and the same six return once
// there are six titles again. This program's own menu titles are not offered.
std::vector<AXElement> SimulatedAccessibility::menuTitleElements(int pid)
{
    if (pid == m_desktop.workspace().ownProcessIdentifier())
        return {};
    const size_t count = m_desktop.statusBar().menuTitles(pid).size();
    auto& made = m_menuTitleElements[pid];
    for (size_t i = made.size(); i < count; ++i)
        made.push_back(token(Node{Kind::menuTitle, pid, {}, {}, 0, i}, i));
    return {made.begin(), made.begin() + static_cast<std::ptrdiff_t>(count)};
}

AXAttributeResult SimulatedAccessibility::menuTitleAttribute(const Node& n, std::string_view name)
{
    namespace AX = platform::AX;
    const auto& titles = m_desktop.statusBar().menuTitles(n.pid);
    // The life check covers the application alone, so an element can outlast its title when the
    // menu bar gets shorter. It is refused here before the index is used.
    if (n.index >= titles.size())
        return failure(AXError::invalidUIElement);
    const auto& title = titles[n.index];
    if (name == AX::role)
        return value(std::string(AX::roleMenuBarItem));
    if (name == AX::title)
        return value(title.title);
    if (name == AX::parent)
        return value(token(Node{Kind::appMenuBar, n.pid, {}, {}, 0, 0}, 0));
    if (name == AX::position)
        return value(Point{title.frame.minX(), topOfPrimary() - title.frame.maxY()});
    if (name == AX::size)
        return value(title.frame.size);
    return failure(AXError::attributeUnsupported);
}

// Reads one attribute by the Node's kind. Names a kind does not know give attributeUnsupported,
// whereas noValue marks a known attribute that is empty at the moment. Parents and children come
// from token(), so walking up and down the tree leads to equal elements.
AXAttributeResult SimulatedAccessibility::attribute(const AXElement& element, const Node& n, std::string_view name)
{
    namespace AX = platform::AX;
    const auto& workspace = m_desktop.workspace();
    const bool own = n.pid == workspace.ownProcessIdentifier();
    switch (n.kind) {
    case Kind::systemWide:
        if (name == AX::role)
            return value(std::string(AX::roleSystemWide));
        return failure(AXError::attributeUnsupported);
    case Kind::application: {
        const auto* app = workspace.appByPid(n.pid);
        if (name == AX::role)
            return value(std::string(AX::roleApplication));
        if (name == AX::title) {
            // Without a workspace entry the process can only be this program, since reach and
            // isAlive turn other unknown processes away.
            return value(app ? app->setup.name : workspace.currentApplication().localizedName.value_or(""));
        }
        if (name == AX::extrasMenuBar) {
            // The scenario can deny an application its extras bar; this program's own is not
            // subject to that.
            if (!own && app && !app->setup.accessibility.extrasMenuBar)
                return failure(AXError::noValue);
            return value(extrasBar(n.pid));
        }
        if (name == AX::children) {
            // The extras bar is left out of the children and is reached through its own attribute.
            // An open status item menu of this process follows the menu bar.
            std::vector<AXElement> children{token(Node{Kind::appMenuBar, n.pid, {}, {}, 0, 0}, 0)};
            if (auto open = m_desktop.foreignMenuItem(); open && open->owner().processIdentifier == n.pid)
                children.push_back(menuElement(open));
            return value(std::move(children));
        }
        return failure(AXError::attributeUnsupported);
    }
    case Kind::extrasBar:
    case Kind::appMenuBar:
        if (name == AX::role)
            return value(std::string(AX::roleMenuBar));
        if (name == AX::parent)
            return value(applicationElement(n.pid));
        if (name == AX::children)
            return value(n.kind == Kind::extrasBar ? listedItems(n.pid) : menuTitleElements(n.pid));
        return failure(AXError::attributeUnsupported);
    case Kind::menuTitle:
        return menuTitleAttribute(n, name);
    case Kind::item:
    case Kind::image:
        return itemAttribute(element, n, name);
    case Kind::menu:
    case Kind::menuEntry: {
        // The lock succeeds, because isAlive has just matched this item with the open menu.
        auto item = n.item.lock();
        const ItemSetup* setup = setupOf(*item);
        auto frame = menuFrame(*item);
        if (n.kind == Kind::menuEntry) {
            if (name == AX::role)
                return value(std::string(AX::roleMenuItem));
            if (name == AX::parent)
                return value(menuElement(item));
            // Titles come from the scenario's list; an index beyond it reads as an empty title
            // rather than an error.
            if (name == AX::title)
                return value(setup && n.index < setup->menu.size() ? setup->menu[n.index] : std::string());
            if (name == AX::position && frame)
                return value(Point{frame->minX(), frame->minY() + kMenuPadding + kMenuEntryHeight * n.index});
            if (name == AX::size && frame)
                return value(Size{frame->width(), kMenuEntryHeight});
            return failure(AXError::attributeUnsupported);
        }
        if (name == AX::role)
            return value(setup ? setup->accessibility.menuRole : std::string(AX::roleMenu));
        if (name == AX::parent)
            return value(itemElement(item));
        if (name == AX::visible) {
            if (setup && !setup->accessibility.menuVisibleReadable)
                return failure(AXError::attributeUnsupported);
            // A menu that is not open does not get this far, so one that can be read is visible.
            return value(true);
        }
        if (name == AX::children || name == AX::visibleChildren) {
            std::vector<AXElement> entries;
            const size_t count = setup ? setup->menu.size() : 0;
            // The key joins the menu serial and the entry number, so entries of different openings
            // stay apart: serial 3, entry 2 gives 3 * 65536 + 2 = 196610. The lower half holds
            // entry numbers up to 65535.
            for (size_t i = 0; i < count; ++i)
                entries.push_back(
                    token(Node{Kind::menuEntry, n.pid, item, {}, n.serial, i}, (n.serial << 16) | (i & 0xffff)));
            return value(std::move(entries));
        }
        if (name == AX::position && frame)
            return value(frame->origin);
        if (name == AX::size && frame)
            return value(frame->size);
        return failure(AXError::attributeUnsupported);
    }
    case Kind::ownWindow: {
        auto window = n.window.lock();
        if (name == AX::role)
            return value(std::string(AX::roleWindow));
        if (name == AX::title)
            return value(window->title());
        if (name == AX::parent)
            return value(applicationElement(n.pid));
        return failure(AXError::attributeUnsupported);
    }
    }
    return failure(AXError::attributeUnsupported);
}

// Attributes of a status item and of the image inside it. Both share the position and size; what
// the scenario sets applies to the item, with default settings where there is no setup.
AXAttributeResult SimulatedAccessibility::itemAttribute(const AXElement&, const Node& n, std::string_view name)
{
    namespace AX = platform::AX;
    auto item = n.item.lock();
    const ItemSetup* setup = setupOf(*item);
    const ItemAccessibilitySetup fallback;
    const ItemAccessibilitySetup& ax = setup ? setup->accessibility : fallback;
    const std::string key(name);
    if (n.kind == Kind::item) {
        // These two overrides come before the regular answers, so a scenario can make any
        // attribute of an item fail, role and position included, or return a number instead. Being
        // unreadable wins when a name is in both. The image is not affected.
        if (auto it = ax.unreadable.find(key); it != ax.unreadable.end())
            return failure(static_cast<AXError>(it->second));
        if (auto it = ax.numberValued.find(key); it != ax.numberValued.end())
            return value(it->second);
    }
    const auto frame = axFrame(*item);
    if (name == AX::position)
        return frame ? value(frame->origin) : failure(AXError::noValue);
    if (name == AX::size)
        return frame ? value(frame->size) : failure(AXError::noValue);
    if (n.kind == Kind::image) {
        if (name == AX::role)
            return value(std::string(AX::roleImage));
        if (name == AX::parent)
            return value(itemElement(item));
        if (name == AX::children)
            return value(std::vector<AXElement>{});
        return failure(AXError::attributeUnsupported);
    }
    if (name == AX::role)
        return value(ax.role);
    if (name == AX::title)
        return optionalText(ax.title);
    if (name == AX::description) {
        if (ax.description)
            return value(*ax.description);
        // A status item describes itself by its label; a label-less one by its application.
        if (!setup && item->owner().ownProcess) {
            const std::string label = item->button()->accessibilityLabel();
            return label.empty() ? failure(AXError::noValue) : value(label);
        }
        return value(item->owner().label);
    }
    if (name == AX::help)
        return optionalText(ax.help);
    if (name == AX::identifier)
        return optionalText(ax.identifier);
    if (name == AX::parent)
        return value(extrasBar(n.pid));
    if (name == AX::children) {
        std::vector<AXElement> children;
        // The same kind, process and key as in hitTest, so a hit on the image equals this child.
        if (ax.imageElement)
            children.push_back(token(Node{Kind::image, n.pid, item, {}, 0, 0}, item->id()));
        // The menu is a child of the item just while it is open; otherwise menuElement is empty
        // and nothing is added.
        if (auto menu = menuElement(item))
            children.push_back(menu);
        return value(std::move(children));
    }
    return failure(AXError::attributeUnsupported);
}

// The actions a Node offers, which perform also uses as its gate. An item with a setup offers
// exactly the scenario's list, which may be empty; one without offers press.
std::vector<std::string> SimulatedAccessibility::actionNames(const Node& n) const
{
    switch (n.kind) {
    case Kind::item: {
        auto item = n.item.lock();
        const ItemSetup* setup = setupOf(*item);
        if (setup)
            return setup->accessibility.actions;
        return {std::string(platform::AX::press)};
    }
    case Kind::menuEntry:
        return {std::string(platform::AX::press)};
    default:
        return {};
    }
}

platform::AXError SimulatedAccessibility::perform(const Node& n, std::string_view action)
{
    const auto names = actionNames(n);
    // Only items and menu entries have names to match, so whatever passes this check has an item
    // behind it.
    if (std::find(names.begin(), names.end(), action) == names.end())
        return AXError::actionUnsupported;
    auto item = n.item.lock();
    if (n.kind == Kind::menuEntry) {
        // Pressing an entry has no effect besides closing the menu, whichever entry it is.
        m_desktop.closeForeignMenu();
        return AXError::success;
    }
    const ItemSetup* setup = setupOf(*item);
    const AXActionSetup fallback;
    // showMenu has an outcome of its own; other offered actions use the one for press. Items
    // without a setup get the defaults.
    const AXActionSetup& outcome = !setup
        ? fallback
        : (action == platform::AX::showMenu ? setup->accessibility.showMenu : setup->accessibility.press);
    // Opening and the reported result are independent: a scenario can open the menu and still
    // return an error.
    if (outcome.opensMenu)
        m_desktop.pressForeignItem(item);
    return static_cast<AXError>(outcome.result);
}

// Finds the frontmost element at a point given in Accessibility coordinates. The order of the
// checks is the stacking order: own windows at status bar level or above, the open menu, shown
// items, lower own windows, and last the menu bar itself. Reordering them would change what covers
// what.
platform::AXElementResult SimulatedAccessibility::hitTest(double x, double y)
{
    const double top = topOfPrimary();
    // Windows, items and screens use desktop coordinates, so y is flipped: with a top of 900, y 10
    // becomes 890. The open menu's frame is already in Accessibility coordinates and is tested
    // with the original values.
    const Point point{x, top - y};
    const int ownPid = m_desktop.workspace().ownProcessIdentifier();
    auto windowAt = [&](bool high) -> AXElement {
        auto* windows = m_desktop.attachedWindowSystem();
        if (!windows)
            return {};
        for (const auto& window : windows->visibleWindows()) {
            if (window->ignoresMouseEvents() || !window->frame().contains(point))
                continue;
            // Each call looks at one side of the status bar level, which lets menus and items come
            // between the two groups.
            if ((window->level() >= platform::WindowLevel::statusBar) != high)
                continue;
            return token(Node{Kind::ownWindow, ownPid, {}, window, 0, 0}, reinterpret_cast<uintptr_t>(window.get()));
        }
        return {};
    };
    if (auto own = windowAt(true))
        return {AXError::success, own};
    if (auto open = m_desktop.foreignMenuItem()) {
        if (auto frame = menuFrame(*open); frame && frame->contains(Point{x, y}))
            return {AXError::success, menuElement(open)};
    }
    for (const auto& item : m_desktop.statusBar().orderedItems()) {
        if (item->placement() != ItemPlacement::shown || !item->committedFrame().contains(point))
            continue;
        const ItemSetup* setup = setupOf(*item);
        // The image covers the item, so it is what gets hit; the item is found through the image's
        // parent.
        if (setup && setup->accessibility.imageElement)
            return {AXError::success,
                token(Node{Kind::image, item->owner().processIdentifier, item, {}, 0, 0}, item->id())};
        return {AXError::success, itemElement(item)};
    }
    if (auto own = windowAt(false))
        return {AXError::success, own};
    for (const auto& screen : m_desktop.screens().screens()) {
        const auto& f = screen.frame;
        // The strip includes its top edge and excludes its bottom one: with a top of 900 and a
        // thickness of 24, y from just above 876 up to 900 counts, which is 0 to just under 24 in
        // Accessibility terms.
        const bool inBar = point.x >= f.minX() && point.x < f.maxX() && point.y <= f.maxY()
            && point.y > f.maxY() - m_desktop.screens().statusBarThickness();
        if (!inBar)
            continue;
        // Bar space without an item belongs to the application that owns the menu bar. Without an
        // owner the point gives noValue.
        if (auto owner = m_desktop.workspace().menuBarOwningApplication())
            return {AXError::success, token(Node{Kind::appMenuBar, owner->processIdentifier, {}, {}, 0, 0}, 0)};
    }
    return {AXError::noValue, {}};
}

// --- Observers ----------------------------------------------------------------------------------

platform::AXObserverResult SimulatedAccessibility::createObserver(int pid, platform::AXObserver::Callback callback)
{
    if (!callback)
        return {AXError::illegalArgument, nullptr};
    if (!m_trusted.load())
        return {AXError::apiDisabled, nullptr};
    platform::AXObserverResult result;
    m_mainQueue.sync([&] {
        // Just the error counts here: a slow or hung application still gets its observer, and at
        // once.
        if (reach(applicationElement(pid)).error != AXError::success) {
            result.error = AXError::invalidUIElement;
            return;
        }
        auto observer = std::make_shared<SimulatedAXObserver>(m_mainQueue, pid, std::move(callback));
        // The list keeps a weak reference, so the observer lives as long as the caller holds the
        // result.
        m_observers.push_back(observer);
        result.observer = std::move(observer);
    });
    return result;
}

// Offers a notification to the observers of one process. Each hears it at most once, even when
// registered on several of the elements in about. Expired entries are cleared first; callbacks are
// queued by deliver and do not run inside this loop.
void SimulatedAccessibility::notify(
    int pid, const std::vector<AXElement>& about, std::string_view name, const AXElement& subject)
{
    std::erase_if(m_observers, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : m_observers) {
        auto observer = weak.lock();
        if (observer && observer->pid() == pid)
            observer->deliver(about, name, subject);
    }
}

void SimulatedAccessibility::menuClosed(const std::shared_ptr<SimulatedStatusItem>& item)
{
    if (!item)
        return;
    const int pid = item->owner().processIdentifier;
    // The menu element is still the open one here: the caller tells before forgetting it.
    const AXElement menu = menuElement(item);
    // An observer registered on either the item or its application is told, with the menu as the
    // subject.
    notify(pid, {itemElement(item), applicationElement(pid)}, platform::AX::menuClosed, menu);
}

// Tells observers that the application and its items are gone, the application first. The items
// are found on the status bar, so this has to run while they are still there.
void SimulatedAccessibility::applicationQuitting(int pid)
{
    std::vector<AXElement> gone{applicationElement(pid)};
    for (const auto& item : m_desktop.statusBar().orderedItems()) {
        if (item->owner().processIdentifier == pid)
            gone.push_back(itemElement(item));
    }
    for (const auto& element : gone)
        notify(pid, {element}, platform::AX::elementDestroyed, element);
}

} // namespace tovalin::sim
