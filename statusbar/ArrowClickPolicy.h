#pragma once

#include <optional>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// The kind of an arrow click.
enum class ArrowClickAction {
    toggleFoldedIcons,
    revealHidden,
};

/// What an arrow click does; on a screen with a camera notch revealed icons would vanish behind
/// it, so the Icon Shelf opens instead.
enum class ArrowAction {
    openShelf,
    openShelfAll,
    expandFolded,
    expandAll,
};

/// The action's name as the log prints it.
std::string_view text(ArrowAction action);

/// How far the pointer and the arrow may move between press and release of a command-click, points.
inline constexpr double commandClickTolerance = 3;
/// The oldest press a command-click release may belong to, seconds.
inline constexpr double commandClickMaxPressAge = 1.0;

/// tolerance² < (x2 − x1)² + (y2 − y1)².
bool pointsDiffer(double x1, double y1, double x2, double y2, double tolerance);

/// Whether a command-click on the arrow reveals everything rather than being part of a ⌘-drag
/// that moves items: command held, no guide or manual placement open, a press younger than
/// `maxPressAge` whose point is known, a pointer that stayed within `tolerance`, and an arrow
/// that stayed within `tolerance` (not checked when a frame origin is unknown).
bool commandClickRevealsHidden(bool command, bool guideOrManualOpen, std::optional<double> downX,
    std::optional<double> downY, double upX, double upY, std::optional<double> downFrameX,
    std::optional<double> downFrameY, std::optional<double> upFrameX, std::optional<double> upFrameY,
    std::optional<double> pressAge, double tolerance, double maxPressAge);

/// `revealHidden` when `command`; the option key does not enter the answer.
ArrowClickAction arrowClickAction(bool option, bool command);

/// Notched: the Icon Shelf (on all tiers for a reveal); else the folded icons, or everything for
/// a reveal.
ArrowAction arrowAction(bool notch, bool reveal);

/// The event an arrow click arrives with. A left mouse-up, any other event and a click from code
/// without an event all count as a release.
enum class ArrowClickEvent {
    rightMouseUp,
    leftMouseDown,
    release,
};

/// What the arrow does with one click.
enum class ArrowClickStep {
    showContextMenu,
    /// Remember where the press was, for a command-click's release.
    recordPress,
    /// Before onboarding is finished the bar opens fully with the coach instead.
    awaitOnboarding,
    /// The release ends the system's ⌘-drag that moves items.
    ignoreCommandDrag,
    /// Carry out `ArrowClickDecision::action`.
    act,
};

struct ArrowClickFacts {
    ArrowClickEvent event = ArrowClickEvent::release;
    bool onboarded = true;
    bool option = false;
    bool command = false;
    /// A placement guide or manual placement is open.
    bool guideOrManualOpen = false;
    /// `commandClickRevealsHidden` for this release and its press.
    bool commandClickQualifies = false;
    /// The arrow's screen has a camera notch.
    bool notch = false;
};

struct ArrowClickDecision {
    ArrowClickStep step = ArrowClickStep::act;
    bool optionReveal = false;
    bool commandReveal = false;
    ArrowAction action = ArrowAction::expandFolded;
};

/// The click rules: the right button opens the menu, a press is remembered, nothing but the coach
/// before onboarding, a command-release that ends a ⌘-drag does nothing; otherwise option (outside
/// placement) or command reveals everything, and a notch sends the click to the Icon Shelf.
ArrowClickDecision decideArrowClick(const ArrowClickFacts& facts);

} // namespace tovalin::MenuBarVisibilityPolicy
