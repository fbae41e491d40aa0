#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace tovalin::sim {

/// Where an item goes when the bar ejects it for being longer than the length cap.
enum class EjectedPlacement {
    /// Its window moves just off the left edge of the bar's screen (maxX = screen minX): it is on
    /// no screen and out of the window list's on-screen entries.
    offscreenLeft,
    /// Its window stays on the screen, parked at the bar's left end under the application menus,
    /// and is not drawn.
    leftEndOfBar,
};

/// Where items go that no longer fit between the application menus and their right neighbour.
enum class PushedOffPlacement {
    /// They keep the frames the layout gives them, continuing leftwards past the usable end
    /// (partly under the menus or off the screen); none of them is drawn.
    inPlace,
    /// From the status-region version on, their windows are stacked with their right edge at the
    /// usable left end (the menus' right end plus the gap), on the screen but not drawn; before
    /// it they stay in place.
    stackedAtMenusEnd,
};

/// Whether Accessibility lists items the bar does not show (pushed off, ejected, hidden by the
/// allow-list, invisible), and with what frame.
enum class HiddenItemsReading {
    /// Not listed: they cannot be read until they are shown again.
    absent,
    /// Listed with the frame they had when last shown (or an empty one at the bar's left end).
    lastShownFrame,
    /// Listed with a frame just off the left edge of the bar's screen.
    offscreenLeft,
};

/// When another application's status item opens its menu under a click.
enum class ForeignMenuOpensOn {
    mouseDown,
    mouseUp,
};

/// Every behaviour of the simulated desktop that the real system leaves open, with the value a
/// real notched laptop shows as far as we can tell. A scenario may change any of them.
struct ScenarioOptions {
    // --- Menu-bar layout -------------------------------------------------------------------

    /// Points between neighbouring status-item windows.
    double itemSpacing = 8.0;
    /// Points between the screen's right edge and the rightmost system item.
    double rightMargin = 8.0;
    /// Points kept free between the application menus' right end and the leftmost status item:
    /// an item whose left edge would come closer counts as crossing the menus.
    double menusGap = 8.0;
    /// Width of the system menu at the left end of the bar, there even without a front
    /// application.
    double systemMenuWidth = 40.0;
    /// Approximate text metrics for titles (13 pt system font): points per character, and the
    /// padding a menu title gets on each side.
    double textWidthPerCharacter = 7.0;
    double menuTitlePadding = 10.0;
    /// A variable-length item is as wide as its content plus this padding on each side; a symbol
    /// image is `symbolWidthFactor` times its point size wide.
    double variableItemPadding = 4.0;
    double symbolWidthFactor = 1.2;

    /// The first OS major version that caps item lengths and lets the menus give way.
    int statusRegionFromMajor = 27;
    /// The per-item length cap from `statusRegionFromMajor` on: floor(screen width / 2) minus
    /// this offset, unless `lengthCap` gives a fixed value. A longer item is ejected. The default
    /// keeps the longest fold tail the program grows (floor(w / 2) − 16) in place, and lies 16 pt
    /// above the longest length it searches (floor(w / 2) − 32).
    double lengthCapOffset = 16.0;
    std::optional<double> lengthCap;
    /// How far the menus give way to a crossing item when the application has no value of its own
    /// (each application's value lies in 20…45 pt).
    double defaultMenusGiveWay = 30.0;
    /// Near the menus, from `statusRegionFromMajor` on, the bar behaves like this:
    /// - The fold separator pushes the items to its left off the visible bar; only a separator
    ///   that is itself too long makes the menus give way (or is ejected, above the cap). So the
    ///   menus give way only to a crossing item at least this long; no icon or text item is. A
    ///   shorter item that would cross (an icon pushed there by a long neighbour, a short
    ///   placeholder) is pushed off like everything left of it and the menus stay whole.
    /// - Items pushed off gather at the menus' end (`pushedOffPlacement`) behind an overflow
    ///   chevron `overflowChevronWidth` wide, which keeps its room (plus the item spacing) free
    ///   while it shows; the fold placeholder's 44-pt chevron allowance is that room.
    /// - The always-hidden divider, pushed off with the rest, therefore marks the menus' end:
    ///   the gap the fold's underfold test, the fold tail and the placeholder measure against.
    double menusGiveWayMinLength = 100.0;
    double overflowChevronWidth = 36.0;
    EjectedPlacement ejectedPlacement = EjectedPlacement::offscreenLeft;
    /// The first item that crosses the menus without their giving way keeps its frame (partly
    /// under the menus); the placement decides where the ones left of it go.
    PushedOffPlacement pushedOffPlacement = PushedOffPlacement::stackedAtMenusEnd;
    /// Index of the screen whose menu bar holds the status items and the menus (0 = primary).
    /// Falls back to the primary screen when out of range.
    int statusItemScreen = 0;

    // --- Timing ----------------------------------------------------------------------------

    /// Seconds from a change (length, visibility, a new item, a screen change, ...) until the item
    /// windows show their new frames. Lengths read back at once.
    double layoutLatency = 0.05;
    /// Seconds from a change until the buttons show their new sizes; a value different from
    /// `layoutLatency` makes the button rectangle and the window frame disagree for a while.
    double buttonLatency = 0.05;
    /// How long a menu stays open when no scripted action closes it (virtual seconds in tests).
    double menuAutoCloseAfter = 5.0;
    /// A ⌘-drag lasts this long and moves the pointer in this many steps.
    double dragDuration = 0.5;
    int dragSteps = 5;

    // --- Frame faults ----------------------------------------------------------------------
    // Items are named by autosave name. A change takes effect from the next layout pass.

    /// Items whose window frame, once shown, never follows a layout again (a stale frame).
    std::set<std::string> staleWindowItems;
    /// Items whose button keeps the size it last showed, whatever the layout says.
    std::set<std::string> staleButtonItems;
    /// Items whose button rectangle is another item's (item → host): the platform reports the
    /// host's button for it, as when two items end up in one host.
    std::map<std::string, std::string> sharedButtonHosts;
    /// Items whose window frame is another item's (item → host).
    std::map<std::string, std::string> sharedWindowHosts;
    /// Items the bar lays out this many points shorter than the length set on them: a growth it
    /// never finishes, so the width looks plausible while the leading edge lags behind.
    std::map<std::string, double> lengthShortfall;

    // --- Stored positions ------------------------------------------------------------------

    /// Stored positions of new items without one: the largest position in the bar plus this step,
    /// so they appear left of the existing items.
    double newItemPositionStep = 1.0;
    /// Whether the bar writes an item's position into its owner's defaults when the item gets an
    /// autosave name without a stored position (the real bar remembers every named item).
    bool writePositionWhenPlaced = true;

    // --- Input -----------------------------------------------------------------------------

    /// Whether the pointer can report y equal to a screen's top edge (frame maxY). When false, a
    /// pointer moved there reports maxY − 1.
    bool pointerReachesTopEdge = true;

    // --- Accessibility and posted events ----------------------------------------------------

    /// Whether this program starts out trusted for Accessibility (the driver can change it).
    bool accessibilityTrusted = true;
    /// Whether this program may post events (CGPreflightPostEventAccess).
    bool postEventAccess = true;
    /// The messaging timeout of an element whose caller set none (the system's default).
    double accessibilityDefaultTimeout = 6.0;
    /// An item the bar does not show still has its window, so Accessibility lists it by default,
    /// just off the screen; scenarios of a system that drops hidden items choose `absent`.
    HiddenItemsReading hiddenItemsReading = HiddenItemsReading::offscreenLeft;
    /// Another application's item opens its menu on this half of a click, this many seconds later.
    ForeignMenuOpensOn foreignMenuOpensOn = ForeignMenuOpensOn::mouseDown;
    double foreignMenuDelay = 0.02;

    // --- Looks -----------------------------------------------------------------------------

    /// System symbols the system lacks (their images cannot be made).
    std::set<std::string> missingSymbols;
};

} // namespace tovalin::sim
