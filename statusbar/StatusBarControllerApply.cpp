#include "statusbar/StatusBarController.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseLengthSearch.h"
#include "calibration/CollapseVerificationPolicy.h"
#include "calibration/HiddenDividerRules.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "statusbar/BarApplyPlan.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/FoldPlaceholderPolicy.h"
#include "statusbar/MenuBarVisibilityPlan.h"
#include "statusbar/OwnItemAnchorPolicy.h"
#include "statusbar/PresentationPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

using MenuBarVisibilityPolicy::PublicCollapseSizing;

constexpr double kApplyDelay = 0.15;
/// A length closer than this to its target is left alone: rewriting it would only make the bar
/// lay out again.
constexpr double kLengthTolerance = 0.5;

void setLengthIfMoved(platform::StatusItem& item, double target)
{
    if (std::abs(item.length() - target) > kLengthTolerance)
        item.setLength(target);
}

} // namespace

bool StatusBarController::nativeEngineAvailable() const
{
    return NativeVisibilityEngine::shared().isAvailable();
}

std::vector<std::string> StatusBarController::ownBundleIDs() const
{
    std::vector<std::string> own{std::string(ownBundleID)};
    if (auto main = m_env.system().mainBundleIdentifier())
        own.push_back(*main);
    return own;
}

std::vector<std::string> StatusBarController::runningBundleIDs() const
{
    std::vector<std::string> running;
    for (const auto& app : m_env.workspace().runningApplications()) {
        if (app.bundleIdentifier)
            running.push_back(*app.bundleIdentifier);
    }
    return running;
}

std::string StatusBarController::frontmostBundleID() const
{
    return m_env.workspace().frontmostBundleIdentifier().value_or("none");
}

MenuBarPresentation StatusBarController::currentPresentation() const
{
    return readPresentation().presentation;
}

MenuBarPresentationReading StatusBarController::readPresentation() const
{
    MenuBarPresentationReading reading;
    // The engine is asked only when the order reads wrong: with any other reading nothing is
    // withheld whatever it answers, and the sampler takes the presentation five times a second.
    const auto order = readAlwaysVisibleAnchor(reading.foldFrame);
    const bool native = order == false && nativeEngineAvailable();
    reading.presentation = MenuBarVisibilityPolicy::currentPresentation(
        m_startupCollapseAllowed, m_onboardingFinished.isFinished(), native, order, m_presentation.request());
    return reading;
}

void StatusBarController::scheduleApply()
{
    m_categorySyncWorkItem.replace(m_env.mainQueue().asyncAfter(kApplyDelay, [this, token = m_liveness.token()] {
        if (token.alive())
            applyVisibilityNow();
    }));
}

void StatusBarController::keepOwnItemsVisible()
{
    const bool native = nativeEngineAvailable();
    const bool highlighted = m_placementZoneHighlight.has_value();
    if (m_statusItem)
        m_statusItem->setVisible(true);
    const bool physical = MenuBarVisibilityPolicy::usesPhysicalDividers(native, manualPlacement(), highlighted);
    if (m_separatorStatusItem)
        m_separatorStatusItem->setVisible(physical);
    if (m_alwaysHiddenSeparatorStatusItem)
        m_alwaysHiddenSeparatorStatusItem->setVisible(physical);
    if (!highlighted && native && !manualPlacement()) {
        m_foldPlaceholder->setSuppressed(true);
        if (auto item = m_foldPlaceholder->item())
            item->setVisible(false);
    } else {
        m_foldPlaceholder->setSuppressed(false);
    }
}

std::optional<double> StatusBarController::placeholderFit(MenuBarPresentation presentation, PublicCollapseSizing sizing,
    double foldLength, const std::optional<FrontMenusEnd>& menusRead)
{
    if (presentation != MenuBarPresentation::collapsed || sizing != PublicCollapseSizing::statusRegion
        || !m_separatorStatusItem)
        return std::nullopt;
    // The fold separator keeps its right edge and grows to the left, so where its leading edge
    // will stand is known before the bar lays it out.
    const auto fold = buttonScreenRect(*m_separatorStatusItem);
    const auto menus = menusRead ? *menusRead : m_calibration->frontMenusEnd();
    if (!fold || !menus.read())
        return std::nullopt;
    const double leadingEdge = fold->maxX() - foldLength;
    const auto screen = screenForStatusItem();
    const double width = screen ? screen->frame.width() : MenuBarVisibilityPolicy::collapseFallbackScreenWidth;
    return FoldPlaceholderPolicy::fittedCollapsedLength(leadingEdge, menus.x, width);
}

void StatusBarController::refitFoldPlaceholder()
{
    if (!m_separatorStatusItem)
        return;
    const auto presentation = currentPresentation();
    const auto sizing
        = MenuBarVisibilityPolicy::publicCollapseSizing(nativeEngineAvailable(), m_env.system().osMajorVersion());
    m_foldPlaceholder->setCollapsedFit(
        placeholderFit(presentation, sizing, m_separatorStatusItem->length(), std::nullopt));
    m_foldPlaceholder->apply(presentation);
    keepFoldedDividerBesidePlaceholder(std::nullopt);
}

void StatusBarController::keepFoldedDividerBesidePlaceholder(const std::optional<FrontMenusEnd>& menusRead)
{
    // The placeholder stands between the separators: a length it took moved the folded divider.
    if (!foldedWithSeparators())
        return;
    const double foldLength = m_separatorStatusItem->length();
    if (!m_calibration->cliffProbeInFlight()) {
        setLengthIfMoved(*m_alwaysHiddenSeparatorStatusItem, dividerLengthWhileFolded(foldLength, menusRead));
        return;
    }
    const bool wasHeldShort = m_foldPlaceholder->foldHeldShort();
    const double length = dividerLengthWhileMeasuring(foldLength);
    // A placeholder that only now carries room beside the divider takes it in the divider's step.
    m_env.animation().runAnimationGroup(0, false, [&] {
        if (!wasHeldShort && m_foldPlaceholder->foldHeldShort())
            m_foldPlaceholder->apply(MenuBarPresentation::collapsed);
        setLengthIfMoved(*m_alwaysHiddenSeparatorStatusItem, length);
    });
}

/// What an apply read: the bar's part, which its plan is judged from, and calibration's facts and
/// readings, which its steps take.
struct StatusBarController::ApplyRead {
    BarApplyReading bar;
    CollapseCalibration::ApplyFacts facts;
    CollapseCalibration::ApplyReadings calibration;
};

void StatusBarController::applyVisibilityNow(std::function<void(bool)> completion)
{
    // A direct apply makes a pending coalesced one pointless; the field keeps the cancelled item.
    m_categorySyncWorkItem.item().cancel();
    const auto read = readForApply();
    const auto plan = MenuBarVisibilityPolicy::planBarApply(read.bar, expandedSeparatorLength);
    carryOutApply(read, plan, std::move(completion));
}

StatusBarController::ApplyRead StatusBarController::readForApply()
{
    ApplyRead read;
    auto& bar = read.bar;
    bar.nativeEngine = nativeEngineAvailable();

    // Only the allow-list engine's plan reads the applications, what runs and the own
    // identifiers; the spacers' lengths do not depend on them.
    if (bar.nativeEngine) {
        auto& inventory = StatusItemManager::shared();
        for (const auto* list : {&inventory.items(), &inventory.otherRunningItems()}) {
            for (const auto& item : *list)
                bar.apps.push_back({item->bundleId(), item->category()});
        }
        bar.running = runningBundleIDs();
        bar.own = ownBundleIDs();
    }

    // First of all: a new divider distance may run a start-up collapse that waited for it.
    m_calibration->captureDividerDistanceIfShort();
    bar.presentation = currentPresentation();
    bar.sizing = MenuBarVisibilityPolicy::publicCollapseSizing(bar.nativeEngine, m_env.system().osMajorVersion());
    read.facts = {.collapsed = bar.presentation == MenuBarPresentation::collapsed,
        .shelf = bar.presentation == MenuBarPresentation::shelfExpanded,
        .calibratedSizing = bar.sizing == PublicCollapseSizing::statusRegion,
        .nativeEngine = bar.nativeEngine,
        .frontmost = frontmostBundleID()};
    read.calibration = m_calibration->beginApply(read.facts);
    bar.calibratedCollapseLength = read.calibration.collapseLength.length;
    bar.widestScreenWidth = read.calibration.widestScreenWidth;
    bar.dividerDistance = read.calibration.dividerDistance;
    bar.placementShown = manualPlacement() || m_placementZoneHighlight.has_value();
    bar.externalMenuBundleID = m_externalMenuBundleID;
    return read;
}

void StatusBarController::carryOutApply(
    const ApplyRead& read, const BarApplyPlan& plan, std::function<void(bool)> completion)
{
    const auto presentation = read.bar.presentation;
    const bool frontmostChangeDue = m_presentation.laidOut(presentation);
    // From here on the fold's frames are read where the bar laid it out.
    const bool screensChanged = m_foldInsetAcrossScreenChange.has_value();
    m_foldInsetAcrossScreenChange.reset();
    m_dividerBesideFoldAcrossScreenChange.reset();
    if (const auto screen = screenForStatusItem())
        m_arrowScreenLaidOut = screen->frame;
    // Folded by the menu-bar framework, this run's first fold has been seen.
    if (presentation == MenuBarPresentation::collapsed
        && plan.separators.engine == MenuBarHidingEngine::nativeAllowList)
        m_firstFoldPending = false;
    runHidingEngine(plan, std::move(completion));
    keepOwnItemsVisible();
    // A running cliff probe owns the fold separator's length; the placeholder is laid out as on the
    // shelf only while one holds the fold that short.
    if (!m_calibration->cliffProbeInFlight())
        m_foldPlaceholder->setFoldHeldShort(false);
    const bool holdNormal = m_calibration->ownItemsShown(read.facts);
    const auto divider = dividerLengths(read, plan, holdNormal, screensChanged);
    // On the shelf the placeholder takes the room the divider cannot reach in the same layout as
    // the divider's length: the bar never lays out the one without the other.
    if (read.facts.shelf || m_foldPlaceholder->foldHeldShort())
        m_foldPlaceholder->apply(presentation);
    setSeparators(plan.separators, divider.target, holdNormal);

    m_alwaysVisibleAnchorReady.set(MenuBarVisibilityPolicy::resolvedAnchorReady(readAlwaysVisibleAnchor()));
    publishFoldingEffective();
    m_calibration->lengthsSet(read.facts, divider.planned, divider.target);
    if (m_placementZoneHighlight)
        paintPlacementHighlight();
    logApply(read, plan, divider.target, holdNormal);

    const auto fit
        = placeholderFit(presentation, read.bar.sizing, plan.separators.normalSeparatorLength, read.calibration.menus);
    if (fit)
        m_calibration->placeholderFittedByApply();
    m_foldPlaceholder->setCollapsedFit(fit);
    m_foldPlaceholder->apply(presentation);
    // A search running (or begun by this apply) holds the fold separator short; a placeholder that
    // changed its length moved the divider beside it, which keeps the hidden items off.
    if (read.facts.collapsed && read.facts.calibratedSizing)
        keepFoldedDividerBesidePlaceholder(read.calibration.menus);
    if (!m_calibration->cliffProbeInFlight())
        scheduleFrameLog("apply");
    m_calibration->endApply(read.facts);
    // The probe an activation waited for ended with this layout. Dropped, the activation would
    // leave the fold laid out for the application before it, whose checks the one in front skips.
    if (frontmostChangeDue)
        noteFrontmostApplication();
}

void StatusBarController::runHidingEngine(const BarApplyPlan& plan, std::function<void(bool)> completion)
{
    switch (plan.nativeStep) {
    case NativeEngineStep::showEverything:
        NativeVisibilityEngine::shared().expand();
        if (completion)
            completion(true);
        return;
    case NativeEngineStep::allowOnly:
        NativeVisibilityEngine::shared().collapse(plan.allowed, std::move(completion));
        return;
    case NativeEngineStep::none:
        break;
    }
    // The separators change synchronously after this; the caller may go on at once.
    if (completion)
        completion(true);
}

StatusBarController::DividerLengths StatusBarController::dividerLengths(
    const ApplyRead& read, const BarApplyPlan& plan, bool measuring, bool screensChanged)
{
    const double planned = plan.separators.alwaysHiddenSeparatorLength;
    if (measuring && read.facts.calibratedSizing)
        return {planned, dividerLengthWhileMeasuring(m_separatorStatusItem->length())};
    if (read.facts.collapsed && read.facts.calibratedSizing)
        return {planned, dividerLengthWhileFolded(plan.separators.normalSeparatorLength, read.calibration.menus)};
    if (!read.facts.shelf || !read.facts.calibratedSizing)
        return {planned, planned};
    // Calibration plans the shelf's divider beside the front application's menus. Asked here,
    // before the separators change their looks, which move nothing on the bar: asked after them,
    // its frames would cost the bar a layout of its own before the lengths.
    auto& shelf = m_calibration->shelfDivider();
    // On other screens the divider's baseline goes where the fold separator went.
    if (screensChanged)
        shelf.followFoldWhileMeasuring();
    if (!shelf.dividerDistance())
        shelf.guessBeforeSeparatorsShow();
    const double beside = shelf.plannedLength(read.facts.frontmost);
    m_foldPlaceholder->setShelfCarry(shelf.shelfRoomBeyondCap());
    return {beside, shelf.cappedLength(beside)};
}

double StatusBarController::dividerLengthWhileMeasuring(double foldLength)
{
    auto& shelf = m_calibration->shelfDivider();
    // Decided as the search begins: a first fold with nothing measured yet (a first start, a
    // moment after the bar showed everything under the coach) reads the distance at its baseline
    // with both separators short. Any later search keeps the hidden items off beside the distance known, read or worked
    // out from the folded bar (where nothing tells which items are folded, as if none were: it errs
    // on the side that hides); its baseline reads where the divider stands beside it.
    if (const int search = m_calibration->cliffSearchGeneration(); search != m_measuringSearch) {
        m_measuringSearch = search;
        if (!shelf.dividerDistance())
            shelf.followFoldWhileMeasuring();
        m_hiddenHeldWhileMeasuring
            = shelf.dividerDistance().has_value() || m_calibration->hasCliffRecord() || !m_firstFoldPending;
        m_firstFoldPending = false;
    }
    if (!m_hiddenHeldWhileMeasuring)
        return expandedSeparatorLength;
    // Taking over from the menu-bar framework's allow-list, the search's baseline is the bar's
    // first layout with the separators, and the shelf's is the one the bar has for it: the divider
    // takes the shelf's length and the placeholder the room beside the menus the per-item cap
    // leaves it, as there, until the search lengthens the fold. The fold is not laid out yet: the
    // distance is worked out beside the place it will take, as for the shelf.
    const auto foldFrame = buttonScreenRect(*m_separatorStatusItem);
    const bool foldLaidOut = foldFrame && foldFrame->width() > 0;
    const bool baseline = !(foldLength > MenuBarVisibilityPolicy::cliffBaselineLength);
    // Laid out short already (the bar open whole), the fold stands where the shelf has it. A
    // placeholder read apart from the fold takes no room beside the menus folded: there only the
    // room it carries as on the shelf keeps the hidden items off beside the search's baseline.
    const bool foldShownShort = foldLaidOut && m_foldPlaceholder->placedBesideFold() == false
        && !(foldFrame->width() > MenuBarVisibilityPolicy::shortDividerWidthLimit);
    bool asOnShelf = baseline && (!foldLaidOut || foldShownShort || m_foldPlaceholder->foldHeldShort());
    // Apart from the fold, the placeholder keeps no collapsed fit that reaches past the divider's
    // cap: beside a fold held short where the divider at its cap stops short of the menus (a wider
    // screen), it carries the rest as on the shelf.
    if (baseline && !asOnShelf && shelf.dividerDistance() && m_calibration->frontMenusEnd().read()
        && m_foldPlaceholder->standsBetweenSeparators() && m_foldPlaceholder->placedBesideFold() != true) {
        shelf.plannedLength(frontmostBundleID());
        asOnShelf = shelf.shelfRoomBeyondCap() > 0;
    }
    m_foldPlaceholder->setFoldHeldShort(false);
    if (asOnShelf) {
        if (!shelf.dividerDistance())
            shelf.guessBeforeSeparatorsShow();
        if (!shelf.dividerDistance())
            shelf.followFoldWhileMeasuring();
        if (shelf.dividerDistance()) {
            // Its place beside the fold is a guess until the baseline reads it: the divider waits
            // at the longest length meanwhile, as where nothing tells.
            const double planned = shelf.plannedLength(frontmostBundleID());
            m_foldPlaceholder->setShelfCarry(shelf.shelfRoomBeyondCap());
            m_foldPlaceholder->setFoldHeldShort(true);
            return std::max(shelf.cappedLength(planned), longestItemLengthOnArrowScreen());
        }
    }
    // Room the divider at its cap leaves short of where it must reach: the placeholder between the
    // separators carries it beside the search's short baseline.
    const auto carryBeyondCap = [this](double room, double cap) {
        if (!(room > 0))
            return;
        m_foldPlaceholder->setShelfCarry(std::min(room, cap - m_foldPlaceholder->item()->length()));
        m_foldPlaceholder->setFoldHeldShort(true);
    };
    // While nothing tells where the divider stands, it waits at the longest length an item keeps
    // its place at, which keeps off what stands left of it as far as a length can. Until the fold
    // separator stands on the arrow's screen it rests: a long divider laid out where nothing was
    // measured could make the menus give way.
    if (!shelf.dividerDistance())
        shelf.followFoldWhileMeasuring();
    if (!shelf.dividerDistance()) {
        const double cap = longestItemLengthOnArrowScreen();
        // A start folds in the turn its items are made: nothing on the bar tells yet where the
        // divider will stand. Beside menus further from the screen's right end than the per-item
        // cap reaches, the placeholder between the separators carries the rest, counted from that
        // end, which errs on the side that hides; taking over from the menu-bar framework's
        // allow-list, where the bar never showed it, its stored place tells. Every probe of a
        // search asks for this length: the menus are read only where that can be.
        const auto placeholder = m_foldPlaceholder->item();
        if (!asOnShelf || foldLaidOut || !placeholder || !m_foldPlaceholder->standsBetweenSeparators())
            return cap;
        const auto screen = screenForStatusItem();
        const auto menus = m_calibration->frontMenusEnd();
        if (!screen || !menus.read())
            return cap;
        carryBeyondCap(screen->frame.maxX() - menus.x - cap, cap);
        return cap;
    }
    // Beside menus whose end cannot be read, a distance tells the divider's place but not how far
    // it must reach: it waits at the longest length, and beside the search's short baseline the
    // placeholder carries what the cap leaves as far as the screen's left end. Both err on the
    // side that hides; the menus may give way while the search measures.
    if (!m_calibration->frontMenusEnd().read()) {
        const double cap = longestItemLengthOnArrowScreen();
        const auto placeholder = m_foldPlaceholder->item();
        const auto screen = screenForStatusItem();
        const auto fold = screen ? foldSeparatorOnArrowScreen(*screen) : std::nullopt;
        if (!(foldLength > MenuBarVisibilityPolicy::cliffBaselineLength) && fold && placeholder
            && m_foldPlaceholder->standsBetweenSeparators())
            carryBeyondCap(fold->maxX() - screen->frame.minX() - cap, cap);
        return cap;
    }
    return dividerLengthBesideFold(foldLength).value_or(expandedSeparatorLength);
}

std::optional<double> StatusBarController::dividerLengthBesideFold(double foldLength)
{
    auto& shelf = m_calibration->shelfDivider();
    shelf.followFoldWhileMeasuring();
    // The divider is laid out on the arrow's screen only once the fold separator is there.
    const auto screen = screenForStatusItem();
    if (!screen || !foldSeparatorOnArrowScreen(*screen))
        return std::nullopt;
    // Beside a fold near the per-item cap the shelf's divider would need more than the cap to reach
    // short menus; standing further left here, it needs that much less, within the cap.
    const double beyondShelf = placeholderBeyondShelf();
    const double shift = foldedShiftBeyondShelf(foldLength);
    const double shelfLength = shelf.cappedLength(shelf.plannedLength(frontmostBundleID(), false, shift) + shift);
    return MenuBarVisibilityPolicy::dividerLengthBesideShortFold(
        shelfLength, foldLength, expandedSeparatorLength, beyondShelf);
}

std::optional<platform::Rect> StatusBarController::foldSeparatorOnArrowScreen(const platform::Screen& screen) const
{
    if (!m_separatorStatusItem)
        return std::nullopt;
    if (!m_foldInsetAcrossScreenChange) {
        const auto fold = buttonScreenRect(*m_separatorStatusItem);
        if (!fold || fold->minX() < screen.frame.minX() || fold->maxX() > screen.frame.maxX())
            return std::nullopt;
        return fold;
    }
    // The screens changed and the bar has yet to lay the fold out on the arrow's screen: the items
    // right of it come along, so it will stand as far from the screen's right end as before.
    // Longer than an item may be there, it is pushed off the bar and takes no room.
    const double cap = MenuBarVisibilityPolicy::collapseSearchUpperBound(screen.frame.width());
    const double length = m_separatorStatusItem->length() > cap ? 0 : m_separatorStatusItem->length();
    const double maxX = screen.frame.maxX() - *m_foldInsetAcrossScreenChange;
    if (maxX - length < screen.frame.minX())
        return std::nullopt;
    const auto* button = m_separatorStatusItem->button();
    const double height = button ? button->screenRect().value_or(platform::Rect{}).height() : 0;
    return platform::Rect(maxX - length, screen.frame.maxY() - height, length, height);
}

double StatusBarController::foldedShiftBeyondShelf(double foldLength) const
{
    // The fold separator keeps its right edge as it grows; so does the placeholder beside it.
    return std::max(0.0, foldLength - expandedSeparatorLength) + std::max(0.0, placeholderBeyondShelf());
}

bool StatusBarController::foldedWithSeparators() const
{
    return shownWithSeparators(MenuBarPresentation::collapsed);
}

bool StatusBarController::shownWithSeparators(MenuBarPresentation presentation) const
{
    return m_separatorStatusItem && m_alwaysHiddenSeparatorStatusItem && currentPresentation() == presentation
        && MenuBarVisibilityPolicy::publicCollapseSizing(nativeEngineAvailable(), m_env.system().osMajorVersion())
        == PublicCollapseSizing::statusRegion;
}

double StatusBarController::placeholderBeyondShelf() const
{
    // Folded, the placeholder between the separators may keep more room than on the shelf.
    const auto placeholder = m_foldPlaceholder ? m_foldPlaceholder->item() : nullptr;
    if (!placeholder || !placeholder->isVisible() || m_foldPlaceholder->storedRightOfFold())
        return 0;
    return placeholder->length()
        - FoldPlaceholderPolicy::length(MenuBarPresentation::shelfExpanded, m_foldPlaceholder->collapsedLength(),
            m_foldPlaceholder->placedBesideFold());
}

double StatusBarController::placeholderShiftRightOfFold() const
{
    // Dropped between the fold separator and the arrow, the placeholder moves the fold by as much
    // as its new length differs from the width the bar still shows.
    const auto placeholder = m_foldPlaceholder ? m_foldPlaceholder->item() : nullptr;
    if (!placeholder || !placeholder->isVisible() || !m_foldPlaceholder->storedRightOfFold())
        return 0;
    const auto shown = buttonScreenRect(*placeholder);
    return shown ? shown->width() - placeholder->length() : 0;
}

std::optional<StatusBarController::FoldedDividerPlace> StatusBarController::foldedDividerPlace(
    double foldLength, const std::optional<FrontMenusEnd>& menusRead)
{
    // Its folded place comes from the divider distance, worked out from the folded bar while none
    // is known (a guess the shelf's first check confirms or replaces). Where the menus' end cannot
    // be read, the short divider's place is what tells it.
    const auto menus = menusRead ? *menusRead : m_calibration->frontMenusEnd();
    if (!menus.read())
        return std::nullopt;
    auto& shelf = m_calibration->shelfDivider();
    if (!shelf.dividerDistance())
        shelf.followFoldWhileMeasuring();
    const auto distance = shelf.dividerDistance();
    const auto screen = screenForStatusItem();
    if (!screen)
        return std::nullopt;
    const double itemCap = MenuBarVisibilityPolicy::collapseSearchUpperBound(screen->frame.width());
    if (!m_separatorStatusItem || !m_alwaysHiddenSeparatorStatusItem)
        return std::nullopt;
    // A ⌘-drag may leave the fold separator left of the divider: the fold then tells nothing of
    // the divider's place, which the divider's own frame does.
    const auto dropped = buttonScreenRect(*m_separatorStatusItem);
    const auto divider = buttonScreenRect(*m_alwaysHiddenSeparatorStatusItem);
    if (dropped && divider && dropped->maxX() > screen->frame.minX()
        && std::abs(dropped->minX() - screen->frame.minX()) >= 1 && dropped->maxX() <= divider->minX() + 1) {
        // The placeholder right of it moves it by as much as its new length differs from the
        // width the bar still shows.
        double shift = 0;
        const auto placeholder = m_foldPlaceholder ? m_foldPlaceholder->item() : nullptr;
        if (const auto shown = placeholder && placeholder->isVisible() ? buttonScreenRect(*placeholder) : std::nullopt;
            shown && shown->minX() >= divider->maxX() - 1)
            shift = shown->width() - placeholder->length();
        return FoldedDividerPlace{divider->maxX() + shift, screen->frame.minX(), menus.x, itemCap};
    }
    const auto fold = foldSeparatorOnArrowScreen(*screen);
    if (!distance || !fold)
        return std::nullopt;
    return FoldedDividerPlace{
        fold->maxX() + placeholderShiftRightOfFold() - *distance - foldedShiftBeyondShelf(foldLength),
        screen->frame.minX(), menus.x, itemCap};
}

double StatusBarController::dividerLengthWhileFolded(double foldLength, const std::optional<FrontMenusEnd>& menusRead)
{
    // Beside menus shorter than the fold can reach (its length is capped per item), the divider
    // takes the rest, so the hidden items are off whatever menus come to the front. Without a
    // place it rests, unless the bar has yet to lay the fold out at all (a start folds in the turn
    // its items are made): the fold's long length would then show the hidden items until its frame
    // tells the place, so the divider waits at the longest length an item keeps its place at.
    const auto place = foldedDividerPlace(foldLength, menusRead);
    if (place)
        return MenuBarVisibilityPolicy::foldedDividerLength(
            place->dividerMaxX, place->screenMinX, place->menusRight, place->itemCap);
    const bool foldLaidOut = m_separatorStatusItem && buttonScreenRect(*m_separatorStatusItem);
    return foldLaidOut || !(foldLength > expandedSeparatorLength) ? expandedSeparatorLength
                                                                  : longestItemLengthOnArrowScreen();
}

void StatusBarController::holdHiddenItemsBesideFrontMenus()
{
    // Under the allow-list the system hides them wherever the menus end.
    if (!foldedWithSeparators())
        return;
    if (m_calibration->cliffProbeInFlight()) {
        holdHiddenItemsWhileMeasuring();
        return;
    }
    // As when a search begins: a distance not known yet is worked out from the folded bar, and
    // without one the divider's place beside the fold is unknown.
    auto& shelf = m_calibration->shelfDivider();
    if (!shelf.dividerDistance())
        shelf.followFoldWhileMeasuring();
    // The fold keeps the length it had beside the previous menus until the change settles, and
    // shorter menus leave room beside it: the divider reaches the new menus' end meanwhile. While
    // an item right of it crosses longer menus first, its length moves nothing on the bar. Beside
    // menus that end near the screen's edge it keeps the folded length that reaches past it.
    const double foldLength = m_separatorStatusItem->length();
    if (shelf.dividerDistance()) {
        if (const auto length = dividerLengthBesideFold(foldLength)) {
            // Where the cap stops it short of the new menus, the placeholder takes the rest in the
            // same layout: the divider alone would show what it cannot reach.
            const auto place = foldedDividerPlace(foldLength, std::nullopt);
            m_env.animation().runAnimationGroup(0, false, [&] {
                const double folded = place ? dividerLengthBesidePlaceholder(*place, MenuBarPresentation::collapsed)
                                            : dividerLengthWhileFolded(foldLength, std::nullopt);
                setLengthIfMoved(*m_alwaysHiddenSeparatorStatusItem, std::max(*length, folded));
            });
        }
    }
    // A distance worked out from the folded bar is a guess, and none may be known: where the
    // divider stands tells how far it must reach for shorter menus. Pushed off beside the previous
    // menus, the bar may have stacked it right of its place: then only a length that reaches past
    // the screen's end within the cap is sure not to make the new menus give way.
    const auto& hidden = *m_alwaysHiddenSeparatorStatusItem;
    const auto divider = buttonScreenRect(hidden);
    const auto screen = screenForStatusItem();
    if (divider && screen
        && (!statusItemIsPushedOff(hidden)
            || divider->maxX() - screen->frame.minX() + MenuBarVisibilityPolicy::foldedDividerOverreach
                <= MenuBarVisibilityPolicy::collapseSearchUpperBound(screen->frame.width())))
        holdHiddenItemsWhileMeasuring();
}

void StatusBarController::holdHiddenItemsWhileMeasuring()
{
    // A search sets the divider beside each length it tries; until its next, the divider reaches
    // for shorter menus now in front from where it stands, and the placeholder beside the fold
    // takes the room the per-item cap leaves it. Longer menus may give way to it until then:
    // shortened, it would show what it hides.
    auto& hidden = *m_alwaysHiddenSeparatorStatusItem;
    const auto divider = buttonScreenRect(hidden);
    const auto screen = screenForStatusItem();
    const auto menus = m_calibration->frontMenusEnd();
    if (!divider || !screen || !menus.read())
        return;
    const FoldedDividerPlace place{divider->maxX(), screen->frame.minX(), menus.x,
        MenuBarVisibilityPolicy::collapseSearchUpperBound(screen->frame.width())};
    m_env.animation().runAnimationGroup(0, false, [&] {
        const double length = dividerLengthBesidePlaceholder(place, MenuBarPresentation::collapsed);
        if (length > hidden.length())
            setLengthIfMoved(hidden, length);
    });
}

double StatusBarController::dividerLengthBesidePlaceholder(FoldedDividerPlace place, MenuBarPresentation presentation)
{
    place.dividerMaxX -= m_foldPlaceholder->takeRoomBeyondDivider(presentation,
        MenuBarVisibilityPolicy::foldedDividerRoomBeyondCap(
            place.dividerMaxX, place.screenMinX, place.menusRight, place.itemCap),
        longestItemLengthOnArrowScreen());
    return MenuBarVisibilityPolicy::foldedDividerLength(
        place.dividerMaxX, place.screenMinX, place.menusRight, place.itemCap);
}

void StatusBarController::holdHiddenItemsAcrossScreenChange()
{
    // Read from the layout on the screen the bar stood on before the change; a second notice of
    // the same change finds the fold where it was, and keeps what the first read.
    const auto* button = m_separatorStatusItem ? m_separatorStatusItem->button() : nullptr;
    if (button && m_arrowScreenLaidOut && !m_foldInsetAcrossScreenChange) {
        const platform::Rect screen = *m_arrowScreenLaidOut;
        if (const auto fold = button->screenRect();
            fold && fold->minX() >= screen.minX() && fold->maxX() <= screen.maxX()) {
            m_foldInsetAcrossScreenChange = screen.maxX() - fold->maxX();
            m_dividerBesideFoldAcrossScreenChange = dividerBesideFold(*fold, screen);
        }
    }
    // The system lays the bar out on the new screens before the apply that follows: folded or with
    // the folded items shown, the divider is set for them now.
    const bool shelf = shownWithSeparators(MenuBarPresentation::shelfExpanded);
    if (!(foldedWithSeparators() || shelf) || m_calibration->cliffProbeInFlight())
        return;
    // Longer than an item may be on the new screen, the fold would be ejected there and show all
    // it folds: it takes the longest length that keeps its place until the apply sets its own.
    if (!shelf && m_separatorStatusItem->length() > longestItemLengthOnArrowScreen())
        m_env.animation().runAnimationGroup(
            0, false, [&] { m_separatorStatusItem->setLength(longestItemLengthOnArrowScreen()); });
    const auto screen = screenForStatusItem();
    const auto fold = screen ? foldSeparatorOnArrowScreen(*screen) : std::nullopt;
    auto place = foldedDividerPlace(fold ? fold->width() : m_separatorStatusItem->length(), std::nullopt);
    // The items between the separators come along too: what the bar showed between them tells the
    // divider's place where a distance read before they last changed falls short. Of the two, the
    // place further right: frames a layout still to come leaves behind may fall short as well, and
    // the longer divider errs on the side that hides.
    if (place && fold && m_dividerBesideFoldAcrossScreenChange) {
        const auto beside = *m_dividerBesideFoldAcrossScreenChange;
        const auto placeholder = m_foldPlaceholder->item();
        const double room = beside.placeholderBetween && placeholder ? placeholder->length() : 0;
        place->dividerMaxX = std::max(place->dividerMaxX, fold->minX() - room - beside.gap);
    }
    // A wider screen may leave more room beside the menus than the per-item cap lets the divider
    // reach: the placeholder between the separators takes the rest, as on the shelf, and the
    // divider stands that much further left. A guess the next fit or shelf plan replaces. Folded
    // with no place told, the fold may fall short of the menus on the new screen: the divider waits
    // at the longest length, as before a fold is laid out.
    m_env.animation().runAnimationGroup(0, false, [&] {
        const double length = place ? dividerLengthBesidePlaceholder(
                                  *place, shelf ? MenuBarPresentation::shelfExpanded : MenuBarPresentation::collapsed)
            : shelf ? expandedSeparatorLength
                    : longestItemLengthOnArrowScreen();
        MenuBarLog::log("divider held across screens length=" + LogNumber::whole(length) + " foldInset="
            + (m_foldInsetAcrossScreenChange ? LogNumber::whole(*m_foldInsetAcrossScreenChange)
                                             : std::string("unknown")));
        // Resting, nothing told where it goes: the shelf keeps the length its checks gave it.
        if (shelf && !(length > expandedSeparatorLength))
            return;
        setLengthIfMoved(*m_alwaysHiddenSeparatorStatusItem, length);
    });
}

std::optional<StatusBarController::DividerBesideFold> StatusBarController::dividerBesideFold(
    const platform::Rect& fold, const platform::Rect& screen) const
{
    const auto divider
        = m_alwaysHiddenSeparatorStatusItem ? buttonScreenRect(*m_alwaysHiddenSeparatorStatusItem) : std::nullopt;
    if (!divider || divider->maxX() <= screen.minX() || divider->maxX() > fold.minX())
        return std::nullopt;
    // The placeholder's length may change before the divider is set: its room is counted apart.
    const auto placeholder = m_foldPlaceholder->item();
    const auto room = placeholder ? buttonScreenRect(*placeholder) : std::nullopt;
    const bool between = room && room->minX() >= divider->maxX() && room->maxX() <= fold.minX();
    return DividerBesideFold{fold.minX() - divider->maxX() - (between ? room->width() : 0), between};
}

double StatusBarController::longestItemLengthOnArrowScreen() const
{
    // Without the arrow's screen, the narrowest: no screen ejects the divider for its length.
    double width = 0;
    if (const auto screen = screenForStatusItem())
        width = screen->frame.width();
    else
        for (const auto& screen : m_env.screens().screens())
            width = width > 0 ? std::min(width, screen.frame.width()) : screen.frame.width();
    if (!(width > 0))
        return expandedSeparatorLength;
    return std::max(expandedSeparatorLength, MenuBarVisibilityPolicy::collapseSearchUpperBound(width));
}

void StatusBarController::setFoldLengthWhileMeasuring(double length)
{
    if (!m_separatorStatusItem || !m_alwaysHiddenSeparatorStatusItem)
        return;
    auto& fold = *m_separatorStatusItem;
    auto& divider = *m_alwaysHiddenSeparatorStatusItem;
    showSeparatorButton(fold.button(), "");
    const bool wasHeldShort = m_foldPlaceholder->foldHeldShort();
    double dividerLength = dividerLengthWhileMeasuring(length);
    // All in one step, as when folding: the bar never lays out the one beside the other's old length.
    m_env.animation().runAnimationGroup(0, false, [&] {
        if (wasHeldShort || m_foldPlaceholder->foldHeldShort())
            m_foldPlaceholder->apply(MenuBarPresentation::collapsed);
        // Let go of the shelf's length as the search lengthens the fold, the placeholder gives up
        // the room it carried beside the menus: the divider beside the fold takes it back, worked
        // out beside the placeholder's new length rather than the one it leaves. Beside menus that
        // cannot be read, nothing tells a shorter one: it keeps the longest.
        if (wasHeldShort && !m_foldPlaceholder->foldHeldShort() && m_hiddenHeldWhileMeasuring
            && m_calibration->shelfDivider().dividerDistance() && m_calibration->frontMenusEnd().read())
            dividerLength = dividerLengthBesideFold(length).value_or(dividerLength);
        setLengthIfMoved(divider, dividerLength);
        fold.setLength(length);
    });
}

void StatusBarController::setSeparators(const MenuBarVisibilityPlan& plan, double dividerLength, bool holdNormal)
{
    auto* foldButton = m_separatorStatusItem ? m_separatorStatusItem->button() : nullptr;
    auto* dividerButton = m_alwaysHiddenSeparatorStatusItem ? m_alwaysHiddenSeparatorStatusItem->button() : nullptr;
    // Styling a separator labels both; the labels only need to be set once per apply.
    bool labelled = false;
    if (!holdNormal) {
        // The glyph's style sets every property the blank look would, so the blank look would
        // only cost the bar two layout passes.
        if (plan.normalSeparatorTitle == MenuBarVisibilityPolicy::foldSeparatorGlyph) {
            styleFoldSeparator(foldButton, false);
            labelled = foldButton != nullptr;
        } else
            showSeparatorButton(foldButton, plan.normalSeparatorTitle);
    }
    showSeparatorButton(dividerButton, "");

    auto& fold = *m_separatorStatusItem;
    auto& divider = *m_alwaysHiddenSeparatorStatusItem;
    if (plan.presentation != MenuBarPresentation::collapsed) {
        setLengthIfMoved(fold, plan.normalSeparatorLength);
        setLengthIfMoved(divider, dividerLength);
    } else if (holdNormal) {
        setLengthIfMoved(divider, dividerLength);
    } else {
        // Both move in one step, divider first, so the bar never lays out the fold separator's
        // long length beside a divider that is still short.
        m_env.animation().runAnimationGroup(0, false, [&] {
            setLengthIfMoved(divider, dividerLength);
            setLengthIfMoved(fold, plan.normalSeparatorLength);
        });
    }

    if (dividerButton && plan.alwaysHiddenSeparatorTitle == MenuBarVisibilityPolicy::hiddenSeparatorSymbol) {
        styleHiddenSeparator(dividerButton, false);
    } else {
        if (dividerButton)
            dividerButton->setAlphaValue(1);
        if (!labelled)
            labelSeparators();
    }
}

void StatusBarController::logApply(
    const ApplyRead& read, const BarApplyPlan& apply, double dividerLength, bool holdNormal) const
{
    const auto& plan = apply.separators;
    const auto presentation = read.bar.presentation;
    const auto sizing = read.bar.sizing;
    auto titleKind = [](const std::string& title) { return title.empty() ? "blank" : "glyph"; };
    // Why a calibrated fold has its length: the part of the choice that gave it.
    const std::string source = read.facts.collapsed && read.facts.calibratedSizing
        ? " from=" + std::string(MenuBarVisibilityPolicy::text(read.calibration.collapseLength.source))
        : std::string();
    MenuBarLog::log(std::string("apply presentation=") + std::string(text(presentation))
        + " sizing=" + std::string(MenuBarVisibilityPolicy::text(sizing))
        + " requestedNormal=" + LogNumber::whole(plan.normalSeparatorLength) + source
        + " readBackNormal=" + LogNumber::whole(m_separatorStatusItem->length())
        + " normalTitle=" + titleKind(plan.normalSeparatorTitle) + " requestedHidden=" + LogNumber::whole(dividerLength)
        + " readBackHidden=" + LogNumber::whole(m_alwaysHiddenSeparatorStatusItem->length())
        + " hiddenTitle=" + titleKind(plan.alwaysHiddenSeparatorTitle)
        + " holdNormal=" + std::string(boolText(holdNormal)) + " frontmost=" + read.facts.frontmost);
    const long allowedCount = plan.allowedBundleIDs ? static_cast<long>(plan.allowedBundleIDs->size()) : -1;
    Diag::log(std::string("applyVisibility engine=") + std::string(text(plan.engine)) + " presentation="
        + std::string(text(presentation)) + " sizing=" + std::string(MenuBarVisibilityPolicy::text(sizing))
        + " collapsed=" + LogNumber::text(apply.collapsedLength) + " allowed=" + std::to_string(allowedCount)
        + " bundlePolicy=" + std::string(boolText(plan.menuBarUsesAlwaysVisibleBundleIDs)));
}

} // namespace tovalin
