/*
 * Keeps one spacer item in the menu bar and sizes it so that it fills room beside the fold
 * separator. Three stored positions (fold, placeholder, divider) decide where the item is created,
 * while screen rectangles passed to the check decide whether it counts as beside the fold. That
 * verdict, the collapsed fit and the shelf carry are shared state from which one layout routine
 * derives length, title and visibility. Install has to run first, since the layout and reading
 * calls do nothing without an item. After a reading that changes the verdict, the caller lays the
 * item out again.
 */
#include "statusbar/FoldPlaceholderController.h"

#include "app/Diag.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/SettingsKeys.h"
#include "model/MenuBarWindowProbe.h"
#include "statusbar/FoldPlaceholderPlacementStore.h"
#include "statusbar/StoredOwnPosition.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

constexpr std::string_view kGrip = "\xE2\xA0\xBF"; // U+283F
constexpr double kLengthTolerance = 0.5;
// Measured against the stored length, not the last fit, so small drifts add up: with 64 stored,
// fits of 66 and 68 are not written, but 69 is.
constexpr double kCollapsedLengthStep = 4;
constexpr int kMisplacedReadingsToFlip = 2;
/// Frames that touch share an edge up to rounding.
constexpr double kEdgeSlack = 1;

// Log form of an edge: the fraction is cut off, and -1 stands for a missing value.
std::string whole(std::optional<double> value)
{
    return std::to_string(value ? LogNumber::truncated(*value) : -1);
}

std::string placedText(std::optional<bool> placed)
{
    return placed ? (*placed ? "true" : "false") : "unknown";
}

} // namespace

FoldPlaceholderController::FoldPlaceholderController(
    Environment& env, std::string foldAutosaveName, std::string hiddenAutosaveName)
    : m_env(env)
    , m_foldAutosaveName(std::move(foldAutosaveName))
    , m_hiddenAutosaveName(std::move(hiddenAutosaveName))
{
}

bool FoldPlaceholderController::isActive() const
{
    // The setting is read afresh on each call, and a missing one is passed on as absent, so the
    // policy can tell it from an explicit false.
    return FoldPlaceholderPolicy::isActive(
        m_env.defaults().readBool(SettingsKeys::foldPlaceholderEnabled.name).optional(),
        m_env.system().osMajorVersion());
}

std::optional<double> FoldPlaceholderController::stored(std::string_view autosaveName) const
{
    return m_env.defaults().readNumber(platform::preferredPositionKey(autosaveName)).optional();
}

double FoldPlaceholderController::collapsedLength() const
{
    const auto read = m_env.defaults().readNumber(SettingsKeys::foldPlaceholderCollapsedLength.name);
    // A hand-edited NaN or infinity would make every length comparison fail.
    if (!read.ok() || !std::isfinite(read.value))
        return SettingsKeys::foldPlaceholderCollapsedLength.fallback;
    return read.value;
}

void FoldPlaceholderController::install(double positionReach)
{
    if (!isActive()) {
        MenuBarLog::log("placeholder state=disabled");
        return;
    }
    // A second call leaves the item, its stored position and the kept placement alone.
    if (m_item)
        return;
    const auto ownKey = platform::preferredPositionKey(FoldPlaceholderPolicy::autosaveName);
    // Has to come before the check for a stored position: when it removes an unusable one, the key
    // is missing and the seeding below runs.
    forgetUnusablePosition(positionReach);
    if (!m_env.defaults().has(ownKey)) {
        if (auto seed
            = FoldPlaceholderPolicy::preferredPosition(stored(m_foldAutosaveName), stored(m_hiddenAutosaveName))) {
            m_env.defaults().set(ownKey, platform::PropertyValue(*seed));
            MenuBarLog::log("placeholder seed position=" + LogNumber::text(*seed));
        }
    }
    // Created only after the position is settled, because the platform places the item by what is
    // stored under its autosave name. It starts at the expanded length; apply gives it the length
    // for the presentation.
    makeItem();
    MenuBarLog::log("placeholder state=installed length=" + LogNumber::text(m_item->length()));
    adoptKeptPlacement();
}

void FoldPlaceholderController::forgetUnusablePosition(double positionReach)
{
    auto& defaults = m_env.defaults();
    const auto reading = StoredOwnPosition::read(defaults, FoldPlaceholderPolicy::autosaveName, positionReach);
    if (!reading.ignored)
        return;
    // Where it was last read beside the fold separator, while the separators still stand there;
    // otherwise it is seeded beside the fold separator as on its first start.
    const auto kept = FoldPlaceholderPlacementStore::load(defaults);
    // The kept place counts only if both separators have exactly the positions they had when it
    // was recorded. A fold position now missing never matches, while a divider missing both then
    // and now does. The kept position is itself tested against the present reach before it is
    // reused.
    const bool keptHolds = kept && kept->fold == stored(m_foldAutosaveName)
        && kept->hidden == stored(m_hiddenAutosaveName)
        && MenuBarVisibilityPolicy::storedPositionNamesAPlace(kept->placeholder, positionReach);
    const auto key = platform::preferredPositionKey(FoldPlaceholderPolicy::autosaveName);
    StoredOwnPosition::logIgnored(FoldPlaceholderPolicy::autosaveName, *reading.ignored,
        keptHolds ? std::optional(kept->placeholder) : std::nullopt, "placement");
    if (keptHolds)
        defaults.set(key, platform::PropertyValue(kept->placeholder));
    else
        defaults.remove(key);
}

std::optional<FoldPlaceholderPlacementStore::OwnPositions> FoldPlaceholderController::ownPositions() const
{
    // Fold and placeholder are both required, but a missing divider position is carried along as
    // absent, so a record can still be made and compared without it.
    const auto fold = stored(m_foldAutosaveName);
    const auto own = stored(FoldPlaceholderPolicy::autosaveName);
    if (!fold || !own)
        return std::nullopt;
    return FoldPlaceholderPlacementStore::OwnPositions{*fold, *own, stored(m_hiddenAutosaveName)};
}

void FoldPlaceholderController::adoptKeptPlacement()
{
    const auto kept = FoldPlaceholderPlacementStore::load(m_env.defaults());
    // The whole set is compared, so a change in one of the three positions is enough to leave the
    // placement unknown until a reading settles it. Missing own positions also count as different.
    if (!kept || kept != ownPositions())
        return;
    // As the start-up confirmation would find it, before the start-up fold is laid out.
    m_placedBesideFold = true;
    // Set together with the verdict, so that check compares its next reading with this one and
    // logs only a difference.
    m_lastPlacement = FoldPlaceholderPolicy::Placement::adjacent();
    MenuBarLog::log("placeholder placement=adjacent confirmed=kept fold=" + LogNumber::text(kept->fold)
        + " placeholder=" + LogNumber::text(kept->placeholder)
        + " hidden=" + LogNumber::text(kept->hidden.value_or(-1.0)));
}

void FoldPlaceholderController::keepPlacement(bool beside)
{
    if (!beside) {
        FoldPlaceholderPlacementStore::forget(m_env.defaults());
        return;
    }
    // With a position missing nothing is written, and an earlier record stays as it was.
    if (const auto positions = ownPositions())
        FoldPlaceholderPlacementStore::store(m_env.defaults(), *positions);
}

// Overwrites the held item without taking the old one off the bar, so a caller that replaces an
// item has to remove it first, as reseatAt does.
void FoldPlaceholderController::makeItem()
{
    m_item = m_env.statusBar().statusItem(FoldPlaceholderPolicy::expandedLength);
    m_item->setAutosaveName(std::string(FoldPlaceholderPolicy::autosaveName));
    m_item->setVisible(true);
    if (auto* button = m_item->button()) {
        button->setTitle("");
        button->setImage(std::nullopt);
        button->setAction({});
        button->setAccessibilityLabel(std::string(DistributionPolicy::displayName));
    }
}

void FoldPlaceholderController::apply(MenuBarPresentation presentation)
{
    if (!m_item)
        return;
    // Written before the early return: setSuppressed only stores the flag, so this is where the
    // item really disappears or comes back.
    m_item->setVisible(!m_isSuppressed);
    if (m_isSuppressed)
        return;
    const double collapsed = m_collapsedFit.value_or(collapsedLength());
    const bool between = standsBetweenSeparators();
    // A held-short fold changes only the length used here. The grip and the log below still go by
    // the presentation passed in.
    const auto laidOutAs = m_foldHeldShort && presentation == MenuBarPresentation::collapsed && between
        ? MenuBarPresentation::shelfExpanded
        : presentation;
    const bool carries = laidOutAs == MenuBarPresentation::shelfExpanded && between;
    // The carry is added on top of the policy's length, and only on the shelf layout between the
    // separators. Elsewhere it would lengthen an item that does not push the divider.
    const double length
        = FoldPlaceholderPolicy::length(laidOutAs, collapsed, m_placedBesideFold) + (carries ? m_shelfCarry : 0);
    // An unknown placement is not equal to false, so the grip waits for a reading that really
    // found the item out of place. While collapsed it is not shown at all.
    const bool misplaced = presentation != MenuBarPresentation::collapsed && m_placedBesideFold == false;
    if (auto* button = m_item->button()) {
        const std::string title = misplaced ? std::string(kGrip) : std::string();
        if (button->title() != title)
            button->setTitle(title);
        if (misplaced) {
            const auto languages = m_env.system().preferredLanguages();
            const bool chinese = !languages.empty() && languages.front().starts_with("zh");
            button->setToolTip(DistributionPolicy::userFacingText(chinese
                    ? "Tovalin 占位：按住 ⌘ 把它拖到橙色「｜」紧挨着的左边"
                    : "Tovalin placeholder: ⌘-drag it right next to the left of the orange |"));
        } else {
            button->setToolTip("");
        }
    }
    // Small differences are skipped to spare the bar a resize and a log line: an item at 64 stays
    // there when 64.4 is asked for, but changes for 65.
    if (std::abs(m_item->length() - length) > kLengthTolerance) {
        m_item->setLength(length);
        MenuBarLog::log("placeholder length=" + LogNumber::text(length)
            + " presentation=" + std::string(text(presentation)) + " placed=" + placedText(m_placedBesideFold));
    }
}

double FoldPlaceholderController::takeRoomBeyondDivider(MenuBarPresentation presentation, double room, double longest)
{
    const bool collapsed = presentation == MenuBarPresentation::collapsed;
    // Stricter than standsBetweenSeparators: the item must have been read beside the fold, so an
    // unknown placement or a gap takes no room.
    if (!m_item || m_isSuppressed || m_placedBesideFold != true || storedRightOfFold()
        || !(collapsed || presentation == MenuBarPresentation::shelfExpanded))
        return 0;
    // Whichever runs out first limits the growth: an item of 100 with a longest of 300 takes 200
    // of an offered 250.
    const double taken = std::min(room, longest - m_item->length());
    // The negated test also turns away a NaN room, which a plain "less than or equal to 0" would
    // let through.
    if (!(taken > 0))
        return 0;
    // The growth goes into the values apply works from, otherwise the next apply would undo it.
    // The stored collapsed length is not changed.
    if (collapsed)
        m_collapsedFit = m_collapsedFit.value_or(collapsedLength()) + taken;
    else
        m_shelfCarry += taken;
    apply(presentation);
    return taken;
}

// Turns one reading into the known placement. The result reports only a change of that verdict:
// going from one kind of misplacement to another is logged but returns false.
bool FoldPlaceholderController::check(std::optional<platform::Rect> placeholderRect,
    std::optional<platform::Rect> foldRect, std::optional<platform::Rect> hiddenRect, MenuBarPresentation presentation,
    bool blocked)
{
    using FoldPlaceholderPolicy::Placement;
    if (!m_item || blocked || m_isSuppressed)
        return false;
    const auto minX = placeholderRect ? std::optional<double>(placeholderRect->minX()) : std::nullopt;
    const auto maxX = placeholderRect ? std::optional<double>(placeholderRect->maxX()) : std::nullopt;
    const auto foldMinX = foldRect ? std::optional<double>(foldRect->minX()) : std::nullopt;
    const auto hiddenMaxX = hiddenRect ? std::optional<double>(hiddenRect->maxX()) : std::nullopt;
    const auto p
        = FoldPlaceholderPolicy::placement(minX, maxX, foldMinX, hiddenMaxX, FoldPlaceholderPolicy::adjacencyTolerance);

    if (presentation == MenuBarPresentation::collapsed) {
        // While collapsed, a reading can only confirm that the item is beside the fold. It never
        // marks it misplaced and leaves the streak untouched.
        if (!FoldPlaceholderPolicy::collapsedReadingConfirms(m_placedBesideFold, p))
            return false;
        m_lastPlacement = Placement::adjacent();
        m_placedBesideFold = true;
        MenuBarLog::log("placeholder placement=adjacent presentation=collapsed confirmed=startup x=" + whole(minX)
            + " maxX=" + whole(maxX) + " foldMinX=" + whole(foldMinX));
        keepPlacement(true);
        return true;
    }

    // Logged once per controller, at the first reading taken while the bar is not collapsed.
    if (!m_loggedKeys) {
        m_loggedKeys = true;
        auto position = [&](std::string_view name) { return LogNumber::text(stored(name).value_or(-1.0)); };
        MenuBarLog::log("placeholder keys fold=" + position(m_foldAutosaveName) + " hidden="
            + position(m_hiddenAutosaveName) + " placeholder=" + position(FoldPlaceholderPolicy::autosaveName));
    }
    // Readings repeat, so only a change is logged. The latest reading is kept even while the
    // verdict below waits for a second one.
    if (m_lastPlacement != p) {
        m_lastPlacement = p;
        MenuBarLog::log("placeholder placement=" + FoldPlaceholderPolicy::text(p)
            + " presentation=" + std::string(text(presentation)) + " x=" + whole(minX) + " maxX=" + whole(maxX)
            + " foldMinX=" + whole(foldMinX) + " hiddenMaxX=" + whole(hiddenMaxX));
        if (p.kind != Placement::Kind::adjacent && p.kind != Placement::Kind::unread)
            MenuBarLog::log("placeholder needs manual placement: \xE2\x8C\x98-drag the grip beside the left of "
                            "\xE3\x80\x8C\xEF\xBD\x9C\xE3\x80\x8D (cannot be moved by public API on macOS 27)");
    }

    if (p.kind == Placement::Kind::unread) {
        // An unread frame breaks the streak: misplaced, unread, misplaced does not flip the
        // verdict, since the two readings have to follow each other.
        m_misplacedStreak = 0;
        return false;
    }
    const bool beside = p.kind == Placement::Kind::adjacent;
    // Only a known good placement gets this delay. From the unknown state the first misplaced
    // reading is accepted at once further down.
    if (!beside && m_placedBesideFold == true) {
        // One stray reading (a drag in progress, a frame that lags) must not flip the state.
        if (++m_misplacedStreak < kMisplacedReadingsToFlip)
            return false;
        m_placedBesideFold = false;
        m_misplacedStreak = 0;
        keepPlacement(false);
        return true;
    }
    m_misplacedStreak = 0;
    // Read beside, the positions may have moved since (a re-seat); kept afresh either way.
    if (beside)
        keepPlacement(true);
    // An unknown placement equals neither true nor false, so the first usable reading always gets
    // past this and is reported as a change.
    if (m_placedBesideFold == beside)
        return false;
    m_placedBesideFold = beside;
    // Reached when the very first verdict is misplaced; a record from an earlier run must not be
    // adopted at the next start.
    if (!beside)
        keepPlacement(false);
    return true;
}

bool FoldPlaceholderController::standsApartFromFold(
    std::optional<platform::Rect> placeholderRect, std::optional<platform::Rect> foldRect) const
{
    using FoldPlaceholderPolicy::Placement;
    if (!m_item || m_isSuppressed || m_placedBesideFold != true || !placeholderRect || !foldRect)
        return false;
    const auto p = FoldPlaceholderPolicy::placement(placeholderRect->minX(), placeholderRect->maxX(), foldRect->minX(),
        std::nullopt, FoldPlaceholderPolicy::adjacencyTolerance);
    if (p.kind != Placement::Kind::gap)
        return false;
    // A gap alone may be a frame that lags a length change; only an item in it shows.
    const auto windows = MenuBarWindowProbe(m_env.windowList(), m_env.screens()).read();
    return std::any_of(windows.begin(), windows.end(), [&](const ForeignMenuBarWindow& window) {
        // The window has to lie wholly inside the gap, give or take the slack. With the
        // placeholder ending at 500 and the fold starting at 540, a window from 499.5 to 539
        // counts, one from 530 to 560 does not.
        return window.minX >= placeholderRect->maxX() - kEdgeSlack && window.maxX <= foldRect->minX() + kEdgeSlack;
    });
}

bool FoldPlaceholderController::reseatBesideFold(MenuBarPresentation presentation, const MoveFold& moveFold)
{
    if (!m_item)
        return false;
    // Both are read before anything moves, so the log lines can show the old values after the new
    // ones are written.
    const auto fold = stored(m_foldAutosaveName);
    const auto own = stored(FoldPlaceholderPolicy::autosaveName);
    auto number = [](std::optional<double> value) { return LogNumber::text(value.value_or(-1.0)); };
    // The cheaper way comes first: a free position beside the fold moves the placeholder alone.
    if (const auto position = FoldPlaceholderPolicy::reseatPosition(fold, own)) {
        reseatAt(*position, presentation);
        MenuBarLog::log("placeholder reseated beside fold position=" + LogNumber::text(*position)
            + " was=" + number(own) + " fold=" + number(fold));
        return true;
    }
    // The room between them is spent: drops onto the fold took the numbers in it. The fold
    // separator steps right onto the grid to make more.
    const bool spent = fold && own && *fold < *own;
    const auto arrow = stored(MenuBarVisibilityPolicy::toggleAutosaveName);
    if (const auto renumbered = spent ? FoldPlaceholderPolicy::renumberedBesideFold(arrow, fold) : std::nullopt) {
        // The fold goes first, as the placeholder's new position was worked out beside the fold's
        // new one, not its old one.
        moveFold(renumbered->fold);
        reseatAt(renumbered->placeholder, presentation);
        MenuBarLog::log("placeholder reseated beside fold position=" + LogNumber::text(renumbered->placeholder)
            + " was=" + number(own) + " fold=" + LogNumber::text(renumbered->fold)
            + " renumbered from=" + number(fold));
        return true;
    }
    MenuBarLog::log("placeholder reseat refused fold=" + number(fold) + " placeholder=" + number(own)
        + (spent ? " arrow=" + number(arrow) : std::string()));
    return false;
}

// Needs an existing item, which the caller has checked. The known placement is kept as it is; a
// later check confirms or corrects it.
void FoldPlaceholderController::reseatAt(double position, MenuBarPresentation presentation)
{
    m_env.statusBar().removeStatusItem(m_item);
    // Has to be stored before makeItem, which gives the new item the autosave name the platform
    // looks the position up by.
    m_env.defaults().set(
        platform::preferredPositionKey(FoldPlaceholderPolicy::autosaveName), platform::PropertyValue(position));
    makeItem();
    apply(presentation);
}

bool FoldPlaceholderController::storedRightOfFold() const
{
    // A smaller position stands further right.
    const auto own = stored(FoldPlaceholderPolicy::autosaveName);
    const auto fold = stored(m_foldAutosaveName);
    // With the fold at 320, a placeholder at 300 stands right of it and one at 330 does not. A
    // missing position gives false.
    return m_item && own && fold && *own < *fold;
}

bool FoldPlaceholderController::standsBetweenSeparators() const
{
    // The stored order comes before the readings, so a placeholder stored on the wrong side is
    // ruled out even if it was last read as adjacent.
    if (storedRightOfFold())
        return false;
    // Read apart from the fold separator with an item between them, it still stands right of the
    // divider: a length it takes pushes the divider all the same.
    if (m_placedBesideFold)
        return *m_placedBesideFold
            || (m_lastPlacement && m_lastPlacement->kind == FoldPlaceholderPolicy::Placement::Kind::gap);
    // A smaller position stands further right.
    const auto own = stored(FoldPlaceholderPolicy::autosaveName);
    const auto fold = stored(m_foldAutosaveName);
    const auto hidden = stored(m_hiddenAutosaveName);
    // Without a reading all three positions are needed, in strict order: fold 320, placeholder 330
    // and divider 400 pass, while equal numbers do not.
    return m_item && own && fold && hidden && *fold < *own && *own < *hidden;
}

bool FoldPlaceholderController::noteUnderfold(
    double foldLeadingEdge, double menusRight, double screenWidth, MenuBarPresentation presentation)
{
    if (!m_item)
        return false;
    // The reading is of where the fold stands now: the fit worked out at the last apply was for
    // where it stood then.
    // The length stored and logged is the one applied: fitted within the room, which may leave
    // less than the collapsed length's floor.
    const double length = FoldPlaceholderPolicy::fittedCollapsedLength(foldLeadingEdge, menusRight, screenWidth);
    // An absent fit differs from any length, so the first call after it was cleared counts as a
    // move.
    const bool fitMoved = m_collapsedFit != length;
    m_collapsedFit = length;
    // Worked out before the write below, which would make the difference vanish. The name hides
    // the stored() method for the rest of this function.
    const bool stored = std::abs(length - collapsedLength()) > kCollapsedLengthStep;
    if (stored) {
        m_env.defaults().set(SettingsKeys::foldPlaceholderCollapsedLength.name, platform::PropertyValue(length));
        MenuBarLog::log("placeholder collapsed length=" + LogNumber::text(length)
            + " edge=" + std::to_string(LogNumber::truncated(foldLeadingEdge))
            + " menusRight=" + std::to_string(LogNumber::truncated(menusRight)));
    }
    // A fit that moved too little to be stored is still laid out, because the item follows the fit
    // rather than the setting.
    if (stored || fitMoved)
        apply(presentation);
    return stored || fitMoved;
}

std::string FoldPlaceholderController::frameSummary(std::optional<platform::Rect> buttonRect) const
{
    if (!m_item)
        return "placeholder off";
    std::string text = "placeholder length=" + LogNumber::text(m_item->length())
        + " visible=" + (m_item->isVisible() ? "true" : "false");
    // Length and visibility come from the item itself, so they are reported even when its frame
    // could not be read.
    if (!buttonRect)
        return text + " unread";
    return text + " x=" + std::to_string(LogNumber::truncated(buttonRect->minX()))
        + " w=" + std::to_string(LogNumber::truncated(buttonRect->width()));
}

} // namespace tovalin
