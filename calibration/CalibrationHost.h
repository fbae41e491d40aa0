#pragma once

#include "calibration/CollapseVerificationPolicy.h"
#include "calibration/SeparatorMeasurement.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The bar as collapse calibration reaches it: readings of the own items on screen, the own-item
/// order, and the apply. The status bar controller implements it for the calibration it owns.
class CalibrationHost {
public:
    virtual ~CalibrationHost() = default;

    // --- Readings: button rectangles in screen coordinates, absent when they cannot be read or
    // lie on no connected screen.
    virtual std::optional<platform::Rect> foldSeparatorButtonRect() const = 0;
    virtual std::optional<platform::Rect> dividerButtonRect() const = 0;
    virtual std::optional<platform::Rect> arrowButtonRect() const = 0;
    /// The frame of the arrow's screen; absent without screens.
    virtual std::optional<platform::Rect> arrowScreenFrame() const = 0;
    /// The arrow's screen, else the first screen; absent without screens.
    virtual std::optional<platform::Screen> arrowScreen() const = 0;
    virtual double foldSeparatorLength() const = 0;
    /// The button rectangles of the own items that fill the fold (the fold separator and the fold
    /// placeholder) that the window list shows on screen now; an item pushed off the bar, hidden
    /// or unreadable is left out.
    virtual std::vector<platform::Rect> shownFoldItemRects() const = 0;
    /// The always-hidden divider's button rectangle while the window list shows it on screen.
    virtual std::optional<platform::Rect> shownDividerRect() const = 0;
    /// The other windows the window list shows on screen in the fold separator's row of the bar,
    /// as its bounds give them (x as in global space); empty when the fold separator's window is
    /// not listed on screen.
    virtual std::vector<platform::Rect> windowsBesideFoldSeparator() const = 0;
    /// The same in the arrow's row; empty when the arrow's window is not listed on screen.
    virtual std::vector<platform::Rect> windowsBesideArrow() const = 0;
    /// Whether the presentation in force is the folded bar.
    virtual bool isCollapsed() const = 0;
    /// Read with both separators short while folded, or on the shelf: how far right of where it
    /// stands now the divider stands on the shelf beside the folded items, where the fold
    /// placeholder between the separators gives back the room it keeps beside the menus, or
    /// carries for a divider the per-item cap stops short of them (0 when it stands left of the
    /// divider). Absent when the
    /// divider is off the visible bar, where its place tells nothing, or when the placeholder
    /// stands between the fold and the arrow, where its shelf length moves the fold itself.
    virtual std::optional<double> foldedDividerShiftToShelf() const = 0;
    /// The fold placeholder's length on the shelf where it stands between the divider and the fold
    /// separator; 0 where it takes no room there (suppressed, absent or between the fold and the arrow).
    virtual double placeholderShelfLength() const = 0;
    /// One reading of the fold separator for the length last set on it; absent when it has no
    /// button or window.
    virtual std::optional<SeparatorMeasurement> measureFoldSeparator(double requestedLength) const = 0;
    /// The same for the always-hidden divider.
    virtual std::optional<SeparatorMeasurement> measureDivider(double requestedLength) const = 0;
    virtual double dividerLength() const = 0;
    virtual MenuBarVisibilityPolicy::DividerSignals dividerSignals() const = 0;
    /// Whether the presentation in force is the expanded shelf (folded items shown).
    virtual bool isShelfExpanded() const = 0;
    /// The application for whose menus the fold was released; absent when none.
    virtual std::optional<std::string> menusReleaseBundle() const = 0;
    /// Manual placement is on or the bar is fully open.
    virtual bool placementOrDeepExpanded() const = 0;
    virtual bool isMouseInMenuBar(platform::Point point) const = 0;
    virtual bool nativeEngineAvailable() const = 0;

    // --- What the verification asks of the bar
    /// When an application last launched or quit; absent before any did.
    virtual std::optional<double> menuBarMembershipChangedAt() const = 0;
    /// The application the current collapse was laid out for.
    virtual const std::optional<std::string>& collapseFrontmostID() const = 0;
    /// The screens changed: the collapse is laid out anew, for whichever application is in front.
    virtual void forgetCollapseFrontmostID() = 0;
    /// A verification was skipped for another front application: front-application tracking
    /// schedules a new one when that application settles.
    virtual void noteCollapseVerifySkipped() = 0;
    /// The fold separator stops short of the menus: the fold placeholder may take the gap. True
    /// when its length changed.
    virtual bool noteUnderfold(double foldLeadingEdge, double menusRight, double screenWidth) = 0;
    /// Whether the fold placeholder stands between the fold separator and the arrow (a drag put it
    /// there): lengthened there, it pushes the fold separator itself away from the arrow.
    virtual bool placeholderStandsRightOfFold() const = 0;
    /// Whether the fold placeholder, placed beside the fold separator, stands apart from it with an
    /// item in view between them (one ⌘-dropped onto the fold, or launched with its number there).
    virtual bool placeholderStandsApartFromFold() const = 0;
    /// Makes the fold placeholder anew right beside the fold separator; false, with nothing
    /// changed, when no stored position can put it there.
    virtual bool reseatPlaceholderBesideFold() = 0;
    /// Opens the collapsed bar to the shelf because the front application's menus need the room;
    /// nothing when the bar is not collapsed.
    virtual void releaseFoldForAppMenus() = 0;

    // --- Anchors
    /// Whether the own items stand divider | fold separator | arrow; absent when it cannot be told.
    virtual std::optional<bool> readOwnItemOrder() const = 0;

    // --- Apply, and what calibration writes back
    /// Makes the bar match its presentation now.
    virtual void applyVisibility() = 0;
    /// Shows the fold separator blank at `length`: a trial length of the cliff search. The divider
    /// beside it keeps the hidden items off the bar meanwhile.
    virtual void showFoldSeparatorBlank(double length) = 0;
    virtual void collapseBar(std::string_view reason) = 0;
    /// Keeps the bar fully open because folding failed; may offer the order repair.
    virtual void stayExpandedBecauseFoldingFailed(std::string_view reason, bool offerAutomaticRepair) = 0;
    /// A collapse was refused because the front application's budget is spent: an open bar
    /// drops to its normal shelf; a collapsed one stays.
    virtual void keepOpenForSpentBudget() = 0;
    virtual void logOwnItemFrames(std::string_view reason) = 0;
    /// A front-application change that waited for the cliff search is handled now; nothing when
    /// none waited.
    virtual void resumeQueuedFrontmostChange() = 0;
    /// A divider measurement succeeded: a start-up collapse waiting for the order may run now.
    virtual void startupCollapseFramesReady() = 0;
    virtual void publishAlwaysVisibleAnchorReady(bool ready) = 0;
    /// The application for whose menus the fold was released; absent when none.
    virtual void setMenusReleaseBundle(std::optional<std::string> bundleID) = 0;

    // --- The own items, for the order repair and the native engine's arrow check
    enum class OwnItem { arrow, foldSeparator, divider };
    /// Takes the item out of the system status bar; its stored position stays.
    virtual void removeOwnItem(OwnItem item) = 0;
    /// Creates the item again as the construction does (length, autosave name, action, send
    /// mask, look); the platform places it by its stored position.
    virtual void createOwnItem(OwnItem item) = 0;
    /// Items were made anew: the arrow is restyled, the separators labelled, the first-launch
    /// coach and the placement guide follow the new items, and the zone emphasis is repainted.
    virtual void ownItemsRecreated() = 0;
    /// Whether the middle of the arrow's button lies on some screen.
    virtual bool arrowIsOnScreen() const = 0;
    /// The item's window is pushed off the bar beside the menus (it shows nowhere).
    virtual bool ownItemPushedOff(OwnItem item) const = 0;
    virtual bool startupCollapsePending() const = 0;
    virtual bool startupCollapseAllowed() const = 0;
    virtual bool firstLaunchCoachVisible() const = 0;
    virtual void publishFoldingEffective() = 0;
    /// The order is back: placement and its emphasis end, no auto-collapse is pending, and the
    /// bar shows fully open until the user or a later collapse folds it.
    virtual void openFullyAfterOrderRepair() = 0;
};

} // namespace tovalin
