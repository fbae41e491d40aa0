/*
 * Keeps the status items of this program and of the simulated applications in one bar and lays
 * them out. Stored or newly assigned positions decide the order, which runs from right to left. A
 * change calls `setNeedsLayout`, which arranges two independent passes: `commitWindows` computes
 * the slots and moves the windows, and `commitButtons` updates the button widths. A pass with a
 * latency waits for its timer; one without is marked as due and shown by `runPendingPasses` or at
 * the end of the turn. Items are detached before the bar lets go of them, since others may still
 * hold them.
 */
#include "platform/sim/SimulatedStatusBar.h"

#include "platform/sim/AsciiLower.h"
#include "platform/sim/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace tovalin::sim {

using platform::Rect;

namespace {

/// The screen showing the largest part of `frame` among `screens`; null when it is on none.
const platform::Screen* largestShareOf(const Rect& frame, const std::vector<platform::Screen>& screens)
{
    // Only an area above 0 counts, so an empty frame yields null, and on equal shares the earlier
    // screen wins. A frame 30 wide and 24 high with 10 on the first screen and 20 on the second
    // compares 240 with 480 and picks the second.
    const platform::Screen* best = nullptr;
    double bestArea = 0.0;
    for (const auto& screen : screens) {
        const Rect common = screen.frame.intersection(frame);
        const double area = common.width() * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    return best;
}

/// Marks a pass as running for its whole extent, observers included, so that what they read
/// does not start another pass inside it.
class CommitScope {
public:
    // The previous value is kept so that a scope nested inside another one restores true, not
    // false, and the outer pass stays marked until it ends itself.
    explicit CommitScope(bool& committing)
        : m_committing(committing)
        , m_outer(committing)
    {
        m_committing = true;
    }
    ~CommitScope() { m_committing = m_outer; }
    CommitScope(const CommitScope&) = delete;
    CommitScope& operator=(const CommitScope&) = delete;

private:
    bool& m_committing;
    bool m_outer;
};

std::optional<platform::ScreenId> screenIdOf(const Rect& frame, const std::vector<platform::Screen>& screens)
{
    const auto* screen = largestShareOf(frame, screens);
    return screen ? std::optional(screen->id) : std::nullopt;
}

} // namespace

SimulatedStatusBar::SimulatedStatusBar(platform::MainQueue& mainQueue, platform::UserDefaults& ownDefaults,
    KeptItemPositions& otherPositions, SimulatedScreens& screens, SimulatedWorkspace& workspace,
    platform::SystemInfo& system, const ScenarioOptions& options, SimulatedMenuTracker& tracker)
    : m_mainQueue(mainQueue)
    , m_ownDefaults(ownDefaults)
    , m_otherPositions(otherPositions)
    , m_screens(screens)
    , m_workspace(workspace)
    , m_system(system)
    , m_options(options)
    , m_tracker(tracker)
{
}

SimulatedStatusBar::~SimulatedStatusBar()
{
    // The program may hold its items longer than the bar lives.
    for (auto& item : m_items)
        item->detach();
}

// Creates an item and places it, but does not ask for a layout; callers do so once they have
// finished setting the item up. A length that is not finite becomes 0.
std::shared_ptr<SimulatedStatusItem> SimulatedStatusBar::makeItem(
    ItemOwner owner, double length, std::string autosaveName)
{
    auto item = std::make_shared<SimulatedStatusItem>(this, m_nextId++, m_nextWindowNumber++, std::move(owner),
        std::isfinite(length) ? length : 0.0, std::move(autosaveName));
    const auto stored = storedPosition(item->owner(), item->autosaveName());
    // The fallback is computed before the item joins `m_items`, so the new item does not count
    // itself when the largest position is sought.
    item->setPosition(stored.value_or(nextNewPosition()));
    m_items.push_back(item);
    return item;
}

std::shared_ptr<platform::StatusItem> SimulatedStatusBar::statusItem(double length)
{
    // Named as the platform names unnamed items until the program gives a name.
    auto item = makeItem(m_own, length, "Item-" + std::to_string(m_ownItemCount++));
    setNeedsLayout();
    return item;
}

void SimulatedStatusBar::removeStatusItem(const std::shared_ptr<platform::StatusItem>& item)
{
    // Compared by address, since the argument has the platform's base type. An item this bar does
    // not hold is ignored without a layout.
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& own) { return own.get() == item.get(); });
    if (it == m_items.end())
        return;
    (*it)->detach();
    m_items.erase(it);
    setNeedsLayout();
}

std::optional<platform::ButtonImage> SimulatedStatusBar::systemSymbolImage(
    std::string_view name, std::string_view accessibilityDescription) const
{
    if (name.empty() || m_options.missingSymbols.count(std::string(name)))
        return std::nullopt;
    platform::ButtonImage image;
    image.symbolName = std::string(name);
    image.accessibilityDescription = std::string(accessibilityDescription);
    return image;
}

void SimulatedStatusBar::addItemsOf(const SimulatedWorkspace::App& app)
{
    for (const auto& setup : app.setup.items) {
        ItemOwner owner;
        owner.processIdentifier = app.info.processIdentifier;
        owner.bundleLower = asciiLower(app.setup.bundleIdentifier);
        owner.windowOwnerName = setup.windowOwnerName.value_or(app.setup.name);
        owner.label = setup.label.empty() ? app.setup.name : setup.label;
        owner.systemSide = app.setup.systemSide;
        // Looked up before the item is made and before anything is written, because `makeItem`
        // does not tell whether it found a stored position. A stored position takes precedence
        // over the one in the setup.
        const bool known = storedPosition(owner, setup.autosaveName).has_value();
        auto item = makeItem(owner, setup.width, setup.autosaveName);
        if (!known && setup.position)
            item->setPosition(*setup.position);
        // The last argument marks this as a placement and not a move; `moveItem` passes true.
        if (!known && m_options.writePositionWhenPlaced)
            writePosition(owner, setup.autosaveName, item->position(), false);
        item->setVisible(setup.visible);
        if (!setup.menu.empty()) {
            auto menu = std::make_shared<platform::Menu>(owner.label);
            for (const auto& title : setup.menu)
                menu->addItem(platform::MenuItem{title, {}, "", std::nullopt, true, false, false, 0, nullptr});
            item->setMenu(menu);
        }
    }
    setNeedsLayout();
}

void SimulatedStatusBar::removeItemsOf(int processIdentifier)
{
    // Detaching inside the predicate works because it is applied once to each element, so every
    // removed item is detached exactly once, before its reference is dropped.
    std::erase_if(m_items, [&](const auto& item) {
        if (item->owner().processIdentifier != processIdentifier)
            return false;
        item->detach();
        return true;
    });
    setNeedsLayout();
}

// Empties the bar without scheduling a layout. Timers and due flags are reset together, so no pass
// asked for earlier runs on the emptied bar and the next `setNeedsLayout` starts afresh.
void SimulatedStatusBar::clear()
{
    for (auto& item : m_items)
        item->detach();
    m_items.clear();
    m_otherPositions.reload();
    m_allowList.reset();
    m_windowPass.cancel();
    m_buttonPass.cancel();
    m_turnEndPass.cancel();
    m_windowsPending = false;
    m_buttonsPending = false;
    m_gaveWayTo.reset();
    m_menuTitles.clear();
}

void SimulatedStatusBar::setAllowListFilter(std::optional<std::set<std::string>> lowercasedBundleIds)
{
    m_allowList = std::move(lowercasedBundleIds);
    setNeedsLayout();
}

// No allow-list means that nothing is filtered, while an empty one filters everything except
// system-side items. The comparison is exact, so the list must hold lowercased identifiers, as
// `bundleLower` does.
bool SimulatedStatusBar::isFilteredOut(const SimulatedStatusItem& item) const
{
    if (!m_allowList || item.owner().systemSide)
        return false;
    return m_allowList->count(item.owner().bundleLower) == 0;
}

// --- positions ------------------------------------------------------------------------------

std::optional<double> SimulatedStatusBar::storedPosition(const ItemOwner& owner, const std::string& autosaveName) const
{
    if (owner.ownProcess) {
        // A value of another kind, or one that is not a finite number, counts as no position.
        auto read = m_ownDefaults.readNumber(platform::preferredPositionKey(autosaveName));
        if (read.ok() && std::isfinite(read.value))
            return read.value;
        return std::nullopt;
    }
    return m_otherPositions.position(owner.bundleLower, autosaveName);
}

void SimulatedStatusBar::writePosition(
    const ItemOwner& owner, const std::string& autosaveName, double position, bool moved)
{
    if (owner.ownProcess)
        m_ownDefaults.set(platform::preferredPositionKey(autosaveName), position);
    else
        m_otherPositions.store(owner.bundleLower, autosaveName, position, moved);
}

// A larger position lies further left, so a new item goes to the left of the existing ones.
// Positions 100 and 250 with a step of 50 give 300; a bar with no item outside the system side
// gives 50. Hidden items count too.
double SimulatedStatusBar::nextNewPosition() const
{
    std::optional<double> largest;
    for (const auto& item : m_items) {
        if (!item->owner().systemSide && (!largest || item->position() > *largest))
            largest = item->position();
    }
    return largest.value_or(0.0) + m_options.newItemPositionStep;
}

void SimulatedStatusBar::autosaveNameChanged(SimulatedStatusItem& item)
{
    // A position stored under the new name moves the item there. Otherwise the item stays where it
    // is, and that place is recorded under the new name if the options ask for it.
    if (auto stored = storedPosition(item.owner(), item.autosaveName()))
        item.setPosition(*stored);
    else if (m_options.writePositionWhenPlaced)
        writePosition(item.owner(), item.autosaveName(), item.position(), false);
    setNeedsLayout();
}

namespace {

/// Sorts into bar order, right to left; a stable sort, so a subset keeps the order it has among all.
void sortInBarOrder(std::vector<std::shared_ptr<SimulatedStatusItem>>& items)
{
    // System-side items come first, which puts them at the right end, in order of creation. The
    // others follow by ascending position, with creation order deciding ties, so that items
    // sharing a position do not swap between passes. Positions must not be NaN, or this would no
    // longer be a valid ordering for the sort.
    const auto barOrder = [](const auto& a, const auto& b) {
        if (a->owner().systemSide != b->owner().systemSide)
            return a->owner().systemSide;
        if (a->owner().systemSide)
            return a->creationSequence() < b->creationSequence();
        if (a->position() != b->position())
            return a->position() < b->position();
        return a->creationSequence() < b->creationSequence();
    };
    // Every layout pass asks; the items are mostly in order already.
    if (!std::is_sorted(items.begin(), items.end(), barOrder))
        std::stable_sort(items.begin(), items.end(), barOrder);
}

} // namespace

std::vector<std::shared_ptr<SimulatedStatusItem>> SimulatedStatusBar::orderedItems() const
{
    // Sorts a copy; `m_items` itself keeps the order in which items were added.
    auto ordered = m_items;
    sortInBarOrder(ordered);
    return ordered;
}

std::vector<std::shared_ptr<SimulatedStatusItem>> SimulatedStatusBar::orderedItemsOf(int pid) const
{
    std::vector<std::shared_ptr<SimulatedStatusItem>> ordered;
    for (const auto& item : m_items)
        if (item->owner().processIdentifier == pid)
            ordered.push_back(item);
    sortInBarOrder(ordered);
    return ordered;
}

// An exact autosave name on any item beats a label or window owner name, which are compared
// without regard to case. Within each round the rightmost match wins. Hidden and filtered items
// can be found as well.
std::shared_ptr<SimulatedStatusItem> SimulatedStatusBar::find(std::string_view name) const
{
    const auto ordered = orderedItems();
    for (const auto& item : ordered) {
        if (item->autosaveName() == name)
            return item;
    }
    const std::string wanted = asciiLower(name);
    for (const auto& item : ordered) {
        if (asciiLower(item->owner().label) == wanted || asciiLower(item->owner().windowOwnerName) == wanted)
            return item;
    }
    return nullptr;
}

// Moves an item past the target, to the side away from where it came. In the order A, B, C from
// right to left, moving A onto C gives B, C, A, and moving C onto A gives C, A, B. System-side
// items can be neither moved nor used as a target.
bool SimulatedStatusBar::moveItem(SimulatedStatusItem& item, SimulatedStatusItem& target)
{
    if (&item == &target || item.owner().systemSide || target.owner().systemSide)
        return false;
    auto order = orderedItems();
    std::erase_if(order, [](const auto& i) { return i->owner().systemSide; });
    auto from = std::find_if(order.begin(), order.end(), [&](const auto& i) { return i.get() == &item; });
    auto to = std::find_if(order.begin(), order.end(), [&](const auto& i) { return i.get() == &target; });
    if (from == order.end() || to == order.end())
        return false;
    // Must be decided before the erase, which invalidates both iterators; that is also why the
    // target is searched for again below.
    const bool fromRight = from < to;
    auto moved = *from;
    order.erase(from);
    to = std::find_if(order.begin(), order.end(), [&](const auto& i) { return i.get() == &target; });
    // Order runs right to left: "left of the target" is after it.
    auto at = order.insert(fromRight ? to + 1 : to, moved);
    const size_t index = static_cast<size_t>(at - order.begin());
    const double step = m_options.newItemPositionStep;
    // The neighbour on the right has the lower index and so the smaller position. At least one
    // neighbour exists, because the target is also in the list.
    std::optional<double> right = index > 0 ? std::optional<double>(order[index - 1]->position()) : std::nullopt;
    std::optional<double> left
        = index + 1 < order.size() ? std::optional<double>(order[index + 1]->position()) : std::nullopt;
    double position = item.position();
    // Between 100 and 200 the item gets 150. With a step of 50, an item at the left end beside 300
    // gets 350, and one at the right end beside 100 gets 50. Only this item's position then has to
    // be written.
    if (right && left)
        position = (*right + *left) / 2.0;
    else if (right)
        position = *right + step;
    else if (left)
        position = *left - step;
    // Strict on both sides: a midpoint equal to a neighbour would leave the order to the creation
    // sequence. This happens when both neighbours share a position, or when they are too close for
    // a double to fit between them.
    const bool between = (!right || position > *right) && (!left || position < *left);
    if (between) {
        item.setPosition(position);
        writePosition(item.owner(), item.autosaveName(), position, true);
    } else {
        // Neighbours share a position: renumber the whole bar in its new order.
        for (size_t i = 0; i < order.size(); ++i) {
            // With a step of 50 the positions become 50, 100, 150 and so on. System-side items
            // were removed from `order` and keep theirs. Each new position is also stored for its
            // owner, otherwise a later lookup would bring back the old order.
            order[i]->setPosition(static_cast<double>(i + 1) * step);
            writePosition(order[i]->owner(), order[i]->autosaveName(), order[i]->position(), true);
        }
    }
    setNeedsLayout();
    return true;
}

// --- layout ---------------------------------------------------------------------------------

bool SimulatedStatusBar::statusRegion() const
{
    return m_system.osMajorVersion() >= m_options.statusRegionFromMajor;
}

// An explicit cap wins. Otherwise it is half the width of the screen that shows the items, rounded
// down, less the offset: 1440 wide with an offset of 10 gives 710.
double SimulatedStatusBar::lengthCap() const
{
    if (m_options.lengthCap)
        return *m_options.lengthCap;
    auto screen = m_screens.statusItemScreen();
    const double width = screen ? screen->frame.width() : 0.0;
    return std::floor(width / 2.0) - m_options.lengthCapOffset;
}

double SimulatedStatusBar::menusRightFor(const platform::Screen& screen) const
{
    double width = m_options.systemMenuWidth;
    if (auto bundle = m_workspace.menuBarOwnerBundle()) {
        if (const auto* app = m_workspace.app(*bundle)) {
            // A width given by the application is the total and already includes the system menu,
            // so it replaces the sum. Otherwise the titles are added: a system menu of 40 and
            // titles of 260 end 300 from the screen's left edge.
            if (app->setup.menusWidth)
                width = *app->setup.menusWidth;
            else
                width += menusWidth(app->setup.menus, m_options);
        }
    }
    return screen.frame.minX() + width;
}

// Laid out on first use and kept per process, empty results included, until `setNeedsLayout`,
// `layoutNow` or `clear` drops the cache. The returned reference must not be held across those
// calls.
const std::vector<SimulatedStatusBar::MenuTitle>& SimulatedStatusBar::menuTitles(int processIdentifier) const
{
    auto found = m_menuTitles.find(processIdentifier);
    if (found == m_menuTitles.end())
        found = m_menuTitles.emplace(processIdentifier, layOutMenuTitles(processIdentifier)).first;
    return found->second;
}

std::vector<SimulatedStatusBar::MenuTitle> SimulatedStatusBar::layOutMenuTitles(int processIdentifier) const
{
    std::vector<MenuTitle> titles;
    const auto screen = m_screens.statusItemScreen();
    const auto* app = m_workspace.appByPid(processIdentifier);
    if (!screen || !app)
        return titles;
    const double height = thickness();
    const double top = screen->frame.maxY() - height;
    double x = screen->frame.minX();
    titles.push_back({"Apple", Rect(x, top, m_options.systemMenuWidth, height)});
    x += m_options.systemMenuWidth;
    std::vector<double> widths;
    double natural = 0.0;
    for (const auto& title : app->setup.menus) {
        widths.push_back(menusWidth({title}, m_options));
        natural += widths.back();
    }
    // A width given outright stretches (or shrinks) the titles so that they end where it says.
    const double room = app->setup.menusWidth ? *app->setup.menusWidth - m_options.systemMenuWidth : natural;
    // An application with a width but no titles gets a single entry under its own name, so the
    // space the layout reserves for menus is still covered.
    if (widths.empty() && room > 0) {
        titles.push_back({app->setup.name, Rect(x, top, room, height)});
        return titles;
    }
    // Room below zero counts as zero, which leaves the titles in the list with no width instead of
    // giving them negative ones.
    const double scale = natural > 0 ? std::max(room, 0.0) / natural : 0.0;
    const double end = x + std::max(room, 0.0);
    for (size_t i = 0; i < widths.size(); ++i) {
        // The last title ends exactly at the end, whatever the rounding of the others.
        const double w = i + 1 == widths.size() ? end - x : widths[i] * scale;
        titles.push_back({app->setup.menus[i], Rect(x, top, w, height)});
        x += w;
    }
    return titles;
}

LayoutInput SimulatedStatusBar::layoutInput() const
{
    return layoutInputFor(orderedItems());
}

// Takes the ordered items from the caller so that `commitWindows` can match the resulting slots to
// the same list by index.
LayoutInput SimulatedStatusBar::layoutInputFor(const std::vector<std::shared_ptr<SimulatedStatusItem>>& ordered) const
{
    LayoutInput in;
    auto screen = m_screens.statusItemScreen();
    if (screen) {
        in.screenFrame = screen->frame;
        // The notch is the gap between the two areas, so both are needed. Areas ending at 656 and
        // starting at 856 describe a notch from 656 to 856.
        if (screen->auxiliaryTopLeftArea && screen->auxiliaryTopRightArea) {
            in.notchMinX = screen->auxiliaryTopLeftArea->maxX();
            in.notchMaxX = screen->auxiliaryTopRightArea->minX();
        }
        in.menusRight = menusRightFor(*screen);
    }
    in.barHeight = thickness();
    in.menusGiveWay = m_options.defaultMenusGiveWay;
    in.menusGiveWayMinLength = m_options.menusGiveWayMinLength;
    in.overflowChevronWidth = m_options.overflowChevronWidth;
    // The application that owns the menu bar can override the default set above.
    if (auto bundle = m_workspace.menuBarOwnerBundle()) {
        if (const auto* app = m_workspace.app(*bundle); app && app->setup.menusGiveWay)
            in.menusGiveWay = *app->setup.menusGiveWay;
    }
    in.statusRegion = statusRegion();
    in.lengthCap = lengthCap();
    in.itemSpacing = m_options.itemSpacing;
    in.rightMargin = m_options.rightMargin;
    in.menusGap = m_options.menusGap;
    in.ejectedPlacement = m_options.ejectedPlacement;
    in.pushedOffPlacement = m_options.pushedOffPlacement;
    in.items.reserve(ordered.size());
    for (const auto& item : ordered) {
        LayoutItem li;
        li.id = item->id();
        li.width = item->layoutWidth();
        // Hidden items stay in the input, because leaving them out would shift the slots against
        // the items. Without a screen every item is hidden.
        li.hidden = !item->isVisible() || isFilteredOut(*item) || !screen;
        li.systemSide = item->owner().systemSide;
        in.items.push_back(li);
    }
    return in;
}

// Several changes share one pass: a timer already running is not restarted, so steady changes
// cannot postpone the layout for ever. The cached menu titles are dropped at once, even when the
// passes come later.
void SimulatedStatusBar::setNeedsLayout()
{
    m_menuTitles.clear();
    if (m_options.layoutLatency <= 0.0)
        m_windowsPending = true;
    else if (!m_windowPass.isPending())
        m_windowPass.replace(m_mainQueue.asyncAfter(m_options.layoutLatency, [this] { commitWindows(); }));
    if (m_options.buttonLatency <= 0.0)
        m_buttonsPending = true;
    else if (!m_buttonPass.isPending())
        m_buttonPass.replace(m_mainQueue.asyncAfter(m_options.buttonLatency, [this] { commitButtons(); }));
    // Makes work without latency appear at the end of the turn even if nobody reads the bar before
    // then.
    if ((m_windowsPending || m_buttonsPending) && !m_turnEndPass.isPending())
        m_turnEndPass.replace(m_mainQueue.asyncAfter(0.0, [this] { showPendingLayout(); }));
}

void SimulatedStatusBar::runPendingPasses() const
{
    // Showing what is already due changes nothing a reader could have seen before.
    auto& bar = const_cast<SimulatedStatusBar&>(*this);
    // Only passes without latency set these flags; a timed pass still waits for its timer. Windows
    // go before buttons, the same order as in `layoutNow`.
    if (bar.m_windowsPending)
        bar.commitWindows();
    if (bar.m_buttonsPending)
        bar.commitButtons();
}

// Commits both passes immediately, whatever their latency. The timers are cancelled first so that
// they do not repeat the work later.
void SimulatedStatusBar::layoutNow()
{
    m_menuTitles.clear();
    m_windowPass.cancel();
    m_buttonPass.cancel();
    commitWindows();
    commitButtons();
}

void SimulatedStatusBar::commitWindows()
{
    // Cleared before the work starts, so a change made by an observer during this pass marks a new
    // one instead of being lost.
    m_windowsPending = false;
    const CommitScope committing(m_committing);
    // The layout gives one slot per item, in the order it was given them.
    const auto ordered = orderedItems();
    // Only this program's windows are observed; other applications' need no "before".
    const auto& screens = m_screens.screens();
    // Filled before any frame is committed and indexed like `ordered`, since `postWindowChanges`
    // compares the two by position.
    std::vector<std::pair<Rect, std::optional<platform::ScreenId>>> before(ordered.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (!ordered[i]->owner().ownProcess)
            continue;
        const Rect frame = ordered[i]->simulatedButton().window()->frame();
        before[i] = {frame, screenIdOf(frame, screens)};
    }
    // When the input equals that of the last pass, the stored result is reused. The slots are
    // still committed and the observers still told, because the items may not show that result
    // yet.
    auto input = layoutInputFor(ordered);
    // The layout is a pure function of its input.
    if (!m_lastLayout || m_lastLayout->first != input) {
        auto laidOut = layoutMenuBar(input);
        m_lastLayout.emplace(std::move(input), std::move(laidOut));
    }
    const LayoutResult& result = m_lastLayout->second;
    for (size_t i = 0; i < ordered.size() && i < result.slots.size(); ++i) {
        auto& item = *ordered[i];
        // A stale window keeps showing the frame it had; where the item really is still counts.
        const bool stale = !m_options.staleWindowItems.empty()
            && m_options.staleWindowItems.contains(item.autosaveName()) && item.committedFrame().width() > 0;
        item.commitWindow(stale ? item.committedFrame() : result.slots[i].frame, result.slots[i].placement);
    }
    m_shownMenusRight = result.menusShownRight;
    m_gaveWayTo = result.menusGaveWayTo;
    // Sent after all slots and the menu state are in place, so observers see a complete bar. The
    // window notifications follow for the same reason.
    layoutCommitted.emit();
    postWindowChanges(before, ordered);
}

// Announces what changed for this program's windows. The three comparisons are independent: an
// item that moves to another display and grows posts a move, a resize and a change of screen, in
// that order.
void SimulatedStatusBar::postWindowChanges(
    const std::vector<std::pair<Rect, std::optional<platform::ScreenId>>>& before,
    const std::vector<std::shared_ptr<SimulatedStatusItem>>& ordered)
{
    if (!m_center)
        return;
    const auto& screens = m_screens.screens();
    for (size_t i = 0; i < ordered.size() && i < before.size(); ++i) {
        auto& item = *ordered[i];
        if (!item.owner().ownProcess)
            continue;
        const platform::StatusBarWindow* window = item.simulatedButton().window();
        const Rect now = window->frame();
        const std::optional<platform::ScreenId> screenNow = screenIdOf(now, screens);
        const auto post = [&](std::string_view name) { m_center->post({std::string(name), window, {}}); };
        if (now.origin != before[i].first.origin)
            post(platform::kWindowDidMove);
        if (now.size != before[i].first.size)
            post(platform::kWindowDidResize);
        if (screenNow != before[i].second)
            post(platform::kWindowDidChangeScreen);
    }
}

// Gives each button the width its item wants now, independently of the window pass. With different
// latencies, a button and its window can therefore disagree for a while. A stale button keeps its
// width once it has one above 0.
void SimulatedStatusBar::commitButtons()
{
    m_buttonsPending = false;
    const CommitScope committing(m_committing);
    for (auto& item : m_items) {
        const bool stale = !m_options.staleButtonItems.empty()
            && m_options.staleButtonItems.contains(item->autosaveName()) && item->committedButtonWidth() > 0;
        if (!stale)
            item->commitButton(item->layoutWidth());
    }
    layoutCommitted.emit();
}

std::optional<platform::Screen> SimulatedStatusBar::screenOf(const Rect& frame) const
{
    const auto& screens = m_screens.screens();
    const auto* screen = largestShareOf(frame, screens);
    return screen ? std::optional(*screen) : std::nullopt;
}

// Like `screenOf`, but copies only the frame, for callers that need nothing else of the screen.
std::optional<Rect> SimulatedStatusBar::screenFrameOf(const Rect& frame) const
{
    const auto* screen = largestShareOf(frame, m_screens.screens());
    return screen ? std::optional(screen->frame) : std::nullopt;
}

double SimulatedStatusBar::contentWidth(const SimulatedStatusBarButton& button) const
{
    return variableItemWidth(button, m_options);
}

// Follows the item's autosave name through the map to the name of its host, then to the first
// other item bearing that name. The result is null when there is no entry or no such item, and an
// item is never its own host. The pointer is not owning.
const SimulatedStatusItem* SimulatedStatusBar::host(
    const std::map<std::string, std::string>& hosts, const SimulatedStatusItem& item) const
{
    const auto named = hosts.find(item.autosaveName());
    if (named == hosts.end())
        return nullptr;
    for (const auto& other : m_items) {
        if (other.get() != &item && other->autosaveName() == named->second)
            return other.get();
    }
    return nullptr;
}

double SimulatedStatusBar::lengthShortfall(const SimulatedStatusItem& item) const
{
    if (m_options.lengthShortfall.empty())
        return 0.0;
    const auto shortfall = m_options.lengthShortfall.find(item.autosaveName());
    // Looked up by autosave name; an item without an entry loses nothing.
    return shortfall == m_options.lengthShortfall.end() ? 0.0 : shortfall->second;
}

void SimulatedStatusBar::performClick(SimulatedStatusItem& item)
{
    // Tracking the menu or sending the action can run code that removes the item, so this
    // reference keeps it alive until the click is done. An item with a menu opens it and does not
    // send its action.
    auto keep = item.shared_from_this();
    if (auto menu = item.menu())
        m_tracker.track(menu);
    else
        item.simulatedButton().sendAction();
}

} // namespace tovalin::sim
