#pragma once

#include "calibration/FoldedZoneMembers.h"
#include "calibration/HiddenDividerState.h"
#include "calibration/SeparatorMeasurement.h"
#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/WorkItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class CalibrationHost;
class CollapseCalibration;
class Environment;

/// The always-hidden divider while the shelf is expanded, on the calibrated sizing: it is made
/// long enough to push the always-hidden items off the bar, within the room the collapsed fold
/// length leaves beside the folded items. The divider distance (the folded items' width) is read
/// whenever both separators are short, and worked out while the bar is folded from the widths of
/// the items of the applications read between the separators; only which applications those are
/// is kept across runs. A distance worked out is a guess: the first check of the shelf it lays out
/// (or the baseline of a search that held the divider beside it) reads where the divider belongs
/// beside the folded items, and confirms the guess or replaces it and lays the bar out once more.
/// With no distance at all the shelf's divider waits at the longest length an item keeps its
/// place at until its check reads where it stands. A distance read holds until something on the bar that could
/// move it changes; only then is it worked out again. After every shelf apply a
/// check reads the divider; a length that was ejected or made the front application's menus give
/// way lowers a cap by bisection between the last accepted and the last rejected length, and an
/// accepted length below a rejected one probes upward. Main thread; owned by the calibration it works for.
class HiddenDividerCalibration {
public:
    HiddenDividerCalibration(Environment& env, CalibrationHost& host, CollapseCalibration& calibration);
    HiddenDividerCalibration(const HiddenDividerCalibration&) = delete;
    HiddenDividerCalibration& operator=(const HiddenDividerCalibration&) = delete;

    /// At launch: which applications' items an earlier run read between the separators.
    void restoreFoldedZoneMembers() { m_members.restore(); }
    /// Takes the distance between the separators' right edges and the short divider's baseline
    /// when both are short; true when the distance was stored anew (it moved by 8 pt or more).
    bool captureDividerDistanceIfShort();
    /// While a search sets the fold separator's length: the shelf's baseline follows the fold
    /// separator's right edge, and with no distance known it is worked out from the folded bar as
    /// for the shelf (with no members known, the least the bar can have), so the divider can keep
    /// the hidden items off meanwhile.
    void followFoldWhileMeasuring();
    /// As the shelf is laid out with the separators not laid out yet (they take over from the
    /// menu-bar framework's allow-lists) and no distance known: the fold separator will stand
    /// left of the windows in view beside the arrow but those the members' order in view or the
    /// zones seen put left of it, and the distance is worked out beside that place from the
    /// members' item windows, so the first layout keeps the hidden items off. A guess the shelf's
    /// check confirms or replaces; with no members known, the shelf takes the least distance beside
    /// what the zones seen put between the separators (the fold beside the arrow where nothing
    /// was seen), which errs on the side that hides, and a search's baseline rests as before.
    void guessBeforeSeparatorsShow();
    /// As a search reads its baseline with the divider held long beside a guessed distance: reads
    /// where the divider belongs beside what stands right of it, which confirms the guess or
    /// replaces it.
    void readGuessedPlaceWhileMeasuring();
    std::optional<double> dividerDistance() const
    {
        return m_distance ? std::optional(m_distance->points) : std::nullopt;
    }
    std::optional<double> cap() const { return m_search.cap ? std::optional(m_search.cap->length) : std::nullopt; }
    std::optional<double> accepted() const { return m_search.accepted; }

    /// The divider's shelf length before the cap: fitted to where the front application's menus
    /// end when Accessibility reads it (at most the per-item cap, logged when that stops it
    /// short), else from the application's collapsed fold length less the divider distance.
    /// `forShelf` false: planned for another layout, which the shelf's log line does not concern.
    /// `edgeShift`: how much further left than on the shelf the divider stands there (beside a
    /// longer fold separator); the per-item cap bounds the length it needs where it stands.
    double plannedLength(std::string_view bundleID, bool forShelf = true, double edgeShift = 0);
    /// What the last shelf plan could not reach for the per-item cap: the room beside the menus
    /// the fold placeholder takes on the shelf (at most the cap less its own shelf length), so the
    /// divider at the cap, standing that much further left, reaches them. 0 when the cap did not
    /// stop it.
    double shelfRoomBeyondCap() const { return m_shelfRoomBeyondCap; }
    /// `planned` limited by the cap, when one is set.
    double cappedLength(double planned) const;

    /// Before a collapse: drops the cap (and the rejected mark) when the room for the front
    /// application grew past the room the cap was set for.
    void clearCapIfRoomGrew(std::string_view frontmost);

    /// After a shelf apply: checks the divider 0.35 s later, and looks at it once the apply's turn
    /// ends.
    void scheduleVerify();
    /// A ⌘-drag ended on the shelf: an item dropped beside or across the divider moved where it
    /// belongs. That place is read as a guessed one is, and the bar laid out beside it at once.
    void readPlaceAfterDrop();
    /// An application quit or launched while the shelf shows, or a search holds the divider as the
    /// shelf would: the gap a quit left right of the
    /// divider closes in the bar's next layout and moves the divider right beside the menus, where
    /// the items left of it would show. Its place is worked out from the windows right of it now,
    /// a guess the next check reads, and the bar laid out at once, in that same layout.
    void followNeighboursAfterMembershipChange();
    /// The own items moved as a group on the shelf (an item right of the arrow, such as the
    /// clock, changed width): the divider's baseline moves with the arrow, and the bar is laid
    /// out again at once, before the divider cuts the menus or lets the hidden items in.
    void followBarShift();
    /// The front application changed: scheduled checks do nothing.
    void invalidate() { ++m_generation; }
    /// The bar laid out something other than the shelf: the next shelf expansion has its full
    /// number of checks again.
    void noteLeftShelf() { m_checksThisExpansion = 0; }

    /// A log fragment describing the divider on screen ("hiddenSignals …").
    std::string signalText() const;

private:
    /// While the fold separator is long: works the distance out from what the folded bar shows
    /// and moves the short baseline with the fold separator's right edge, or takes one there.
    /// `measuring`: a search holds the fold separator at any length, and the distance is worked
    /// out when none is known (otherwise only for the shelf).
    void followFoldSeparator(const platform::Rect& fold, const platform::Rect& arrow, bool measuring = false);
    /// The distance the shelf will show, worked out from the members' item widths, the bar's
    /// spacing and the fold placeholder's shelf length, with the room the items it could not
    /// place take; absent when the bar does not tell.
    struct WorkedOutDistance {
        double distance = 0;
        double unplacedWidth = 0;
        /// How much shorter the divider is made for the unplaced items.
        double shortening = 0;
    };
    /// `leastWithoutMembers`: with no members known, the least distance the bar can have (no
    /// folded item), which errs on the side that hides.
    std::optional<WorkedOutDistance> distanceWhileFolded(
        const platform::Rect& fold, bool leastWithoutMembers = false) const;
    /// The left edges of the fold separator and of the windows in view in its row, and the bar's
    /// spacing, read right of it; absent when nothing stands right of the fold.
    struct BesideFold {
        std::vector<double> minXs;
        double spacing = 0;
    };
    /// The same beside what stands right of the fold, read or foreseen.
    std::optional<WorkedOutDistance> distanceBeside(
        const platform::Rect& fold, const std::optional<BesideFold>& beside, bool leastWithoutMembers) const;
    std::optional<BesideFold> besideFold(const platform::Rect& fold) const;
    /// Takes a distance moved by `dividerDistanceStep` or more. The cap, and the lengths accepted
    /// and rejected, were found beside the distance it replaces: they go with it.
    void takeDistance(DividerDistance distance);
    /// True while the divider stands where it stood before a gap worked out beside it closes: the
    /// frames are the layout's before, and tell nothing of the distance.
    bool laidOutBeforeGap(const platform::Rect& divider) const;
    /// The bar as it stands now, which a distance read now was read beside.
    DividerDistance::Read readBeside(const platform::Rect& fold) const;
    /// Reads which applications' items stand between the divider's arrow-facing edge and the fold
    /// placeholder or separator, whichever comes first.
    void readMembers(double dividerMaxX, const platform::Rect& fold);
    /// While the distance is a guess: reads where the divider belongs beside what stands right of
    /// it on the shelf and takes that place as the baseline. True when the bar is laid out again:
    /// the place moved the distance, which is replaced, or confirmed it while the divider was
    /// shortened for items the guess could not place, which then stand among the hidden ones.
    /// `layOutAgain` false: the caller sets the lengths next.
    bool settleGuessedDistance(const SeparatorMeasurement& reading, bool layOutAgain = true);
    /// A distance read beside what no longer stands beside the fold becomes a guess, which the
    /// shelf's check reads again.
    void forgetReadingBesideOtherNeighbours();
    /// Whether the distance was read beside other applications than stand beside the fold now.
    bool readBesideOtherNeighbours() const;
    /// On the shelf, how much further left than its place beside the folded items the divider
    /// stands: the room the fold placeholder carries for it beyond the per-item cap. 0 elsewhere.
    double shelfShift() const;
    /// `look`: ahead of the check, which stays due; only a reading the check would act on at
    /// once is acted on.
    void verify(int generation, int attempt, bool look = false);
    void checkAgain(int generation, int attempt, double delay);
    void accept(double length);
    void stepDown(double rejected);

    Environment& m_env;
    CalibrationHost& m_host;
    CollapseCalibration& m_calibration;

    std::optional<DividerDistance> m_distance;
    FoldedZoneMembers m_members;
    std::optional<DividerBaseline> m_baseline;
    ShelfLengthSearch m_search;
    int m_generation = 0;
    int m_checksThisExpansion = 0;
    std::string m_loggedItemCap;
    double m_shelfRoomBeyondCap = 0;

    platform::WorkSlot m_check;
    platform::WorkSlot m_look;
    platform::Liveness m_liveness;
};

} // namespace tovalin
