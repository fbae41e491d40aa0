#pragma once

#include "platform/Geometry.h"
#include "platform/StatusBar.h"
#include "statusbar/FoldPlaceholderPlacementStore.h"
#include "statusbar/FoldPlaceholderPolicy.h"
#include "statusbar/MenuBarPresentation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class Environment;

/// The fold placeholder: a small own item the user ⌘-drags just left of the fold separator,
/// which fills the room up to the application menus while the bar is collapsed. It watches where
/// it ended up, shows a grip while it stands in the wrong place, and logs what it sees. Only
/// from macOS 27, and only while "foldPlaceholderEnabled" is not false. Main thread.
class FoldPlaceholderController {
public:
    FoldPlaceholderController(Environment& env, std::string foldAutosaveName, std::string hiddenAutosaveName);
    FoldPlaceholderController(const FoldPlaceholderController&) = delete;
    FoldPlaceholderController& operator=(const FoldPlaceholderController&) = delete;

    /// Creates the item once, seeded next to the fold separator; does nothing when not active.
    /// Placed beside the fold separator from the start when the last run read it there at the
    /// own items' present stored positions. A stored position that names no place on the bar
    /// (beyond `positionReach`, 0 or below, no number) is left out with a log line.
    void install(double positionReach);
    bool isActive() const;
    /// The stored position of an autosave name; absent when missing or not a number.
    std::optional<double> stored(std::string_view autosaveName) const;
    /// The stored collapsed length, 64 when absent or not a number.
    double collapsedLength() const;

    /// Brings visibility, title, tool tip and length in line with the presentation.
    void apply(MenuBarPresentation presentation);
    /// The collapsed length worked out from where the front application's menus end on the
    /// arrow's screen; while known it is the collapsed length, so each application gets the room
    /// its own menus leave. Absent (the menus' end cannot be read): the stored length serves.
    void setCollapsedFit(std::optional<double> length) { m_collapsedFit = length; }
    /// On the shelf, placed beside the fold separator, the placeholder is longer by this much: the
    /// room beside the menus the always-hidden divider cannot reach for the per-item cap.
    void setShelfCarry(double length) { m_shelfCarry = std::max(0.0, length); }
    /// Before the bar lays itself out on new screens, collapsed or on the shelf: placed beside the
    /// fold separator, the placeholder takes up to `room` more, no longer than `longest` (an item
    /// longer is ejected), for the room beside the menus the always-hidden divider cannot reach.
    /// A guess the next fit or shelf plan replaces. Returns how much longer it got.
    double takeRoomBeyondDivider(MenuBarPresentation presentation, double room, double longest);
    /// Folded, while a search holds the fold separator as short as on the shelf: the placeholder
    /// takes its shelf length and carry too, so the divider beside it keeps the hidden items off.
    void setFoldHeldShort(bool held) { m_foldHeldShort = held; }
    bool foldHeldShort() const { return m_foldHeldShort; }
    /// Reads the placement from the three buttons' screen rectangles; true when the known place
    /// changed (the caller then applies again). `blocked` while calibration or a drag is busy.
    bool check(std::optional<platform::Rect> placeholderRect, std::optional<platform::Rect> foldRect,
        std::optional<platform::Rect> hiddenRect, MenuBarPresentation presentation, bool blocked);
    /// A collapsed layout left room between the menus (their real end) and the fold separator:
    /// fit the placeholder to it, and remember a new collapsed length when it moved by more than
    /// 4 pt. True when the placeholder's length changed.
    bool noteUnderfold(double foldLeadingEdge, double menusRight, double screenWidth, MenuBarPresentation presentation);
    /// Whether the placeholder, placed beside the fold separator, now stands apart from it with an
    /// item in view between them: a ⌘-drop onto the fold lands there, where neither the fold nor
    /// the placeholder covers it. Reads the window list only when the two frames show a gap.
    bool standsApartFromFold(
        std::optional<platform::Rect> placeholderRect, std::optional<platform::Rect> foldRect) const;
    /// Writes the fold separator's stored position and makes the fold separator anew under it.
    using MoveFold = std::function<void(double position)>;
    /// Makes the item anew under a stored position right beside the fold separator's, so the
    /// platform puts it back there, and lays it out for the presentation. Once no grid point is
    /// left between the two, `moveFold` gives the fold separator a fresh one first. False, with
    /// nothing changed, when no such position can be told.
    bool reseatBesideFold(MenuBarPresentation presentation, const MoveFold& moveFold);
    /// The placeholder's part of the own-item frame line.
    std::string frameSummary(std::optional<platform::Rect> buttonRect) const;

    std::shared_ptr<platform::StatusItem> item() const { return m_item; }
    bool isSuppressed() const { return m_isSuppressed; }
    /// Set while the native engine hides everything itself; the item is hidden meanwhile.
    void setSuppressed(bool suppressed) { m_isSuppressed = suppressed; }
    std::optional<bool> placedBesideFold() const { return m_placedBesideFold; }
    /// Whether the stored positions put the placeholder right of the fold separator, between it
    /// and the arrow (a drag left it there). Read from the positions, which an ejected or pushed
    /// fold separator does not change.
    bool storedRightOfFold() const;
    /// Whether the placeholder stands between the separators, where a length it takes pushes the
    /// divider: read beside the fold separator or apart from it with a gap, or, until the bar has
    /// been read (it takes over from the menu-bar framework's allow-list), the stored positions put
    /// it there.
    bool standsBetweenSeparators() const;

private:
    /// Creates the item under its autosave name, where the platform puts it by its stored
    /// position.
    void makeItem();
    /// Makes the item anew under `position` and lays it out for the presentation.
    void reseatAt(double position, MenuBarPresentation presentation);
    /// The stored positions of the fold separator, the placeholder and the divider; absent while
    /// the first two have none.
    std::optional<FoldPlaceholderPlacementStore::OwnPositions> ownPositions() const;
    /// A stored position that names no place goes back to where the last run kept it, when the
    /// separators still stand there, or is removed, to be seeded.
    void forgetUnusablePosition(double positionReach);
    /// Takes the placement the last run kept when the positions are still the same.
    void adoptKeptPlacement();
    /// Keeps the present positions for the next run after a reading beside the fold separator;
    /// forgets them after one that flipped the placement to misplaced.
    void keepPlacement(bool beside);

    Environment& m_env;
    std::shared_ptr<platform::StatusItem> m_item;
    bool m_isSuppressed = false;
    std::string m_foldAutosaveName;
    std::string m_hiddenAutosaveName;
    std::optional<bool> m_placedBesideFold;
    std::optional<FoldPlaceholderPolicy::Placement> m_lastPlacement;
    bool m_loggedKeys = false;
    int m_misplacedStreak = 0;
    std::optional<double> m_collapsedFit;
    double m_shelfCarry = 0;
    bool m_foldHeldShort = false;
};

} // namespace tovalin
