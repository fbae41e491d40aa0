#pragma once

#include "calibration/CliffRecord.h"
#include "calibration/CollapseLengthCache.h"
#include "calibration/CollapseLengthChoicePolicy.h"
#include "calibration/SearchSettlementPolicy.h"
#include "calibration/SeparatorLayoutPolicy.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tovalin {

/// The screens as the calibration memory sees them at one moment, read by the caller.
struct CalibrationScreens {
    /// Every screen's key in the system's order, joined by "|"; empty without screens.
    std::string configKey;
    /// The key of the arrow's screen (the configuration key when there is none).
    std::string collapseKey;
    /// The single-screen keys of all screens.
    std::set<std::string> connected;
    /// The arrow screen's width, else the widest screen's (1728 without any).
    double arrowScreenWidth = 0;
};

/// What a change of the memory's lengths or gaps touched, so the caller writes the right keys.
enum class LengthRecordOutcome {
    nothing,
    lengthsChanged,
    /// The cliff record was confirmed, raised or given another gap too.
    cliffChanged,
};

/// The remembered collapse lengths, the calibrated cliff and the fold tails: everything the
/// calibration keeps across launches (plus the ejection cliff and the rejected fold tails, kept
/// for one run). A value whose parts change only through the operations below, each of which
/// keeps the parts agreeing; persistence is CalibrationMemoryStore's. Application keys are a
/// screen key, a TAB and the lower-cased bundle identifier.
class CalibrationMemory {
public:
    using LengthMap = MenuBarVisibilityPolicy::CollapseLengthCache::LengthMap;

    /// The length a search of this run settled at while every longer probe it read ejected the
    /// separator, with the configuration and the arrow's screen it measured on. The collapsed
    /// length never goes beyond it there, however far below the upper bound it lies. Kept for
    /// this run only: a launch measures it anew.
    struct EjectionCliff {
        std::string configKey;
        std::string collapseKey;
        double length = 0;

        bool operator==(const EjectionCliff&) const = default;
    };
    /// An application's fold tail on one screen: its collapse length lengthened after an underfold.
    struct FoldTail {
        /// The lengthened length; absent once a verification disproved the tail, which then grows
        /// no more in this run.
        std::optional<double> length;
        /// The length it grew from, when known.
        std::optional<double> base;
        /// A verification confirmed it (a restored tail was confirmed before it was stored); only
        /// these are stored.
        bool verified = false;

        bool rejected() const { return !length; }
        bool operator==(const FoldTail&) const = default;
    };

    CalibrationMemory() = default;
    /// The memory as the settings hold it at launch (`CalibrationMemoryStore::restore`): lengths,
    /// menu-limited keys and fold tails, with no cliff record yet.
    CalibrationMemory(MenuBarVisibilityPolicy::CollapseLengthCache lengths, std::set<std::string> menuLimitedKeys,
        std::map<std::string, FoldTail> foldTails);

    // --- What it holds --------------------------------------------------------------------------
    /// The calibrated cliff; used only while its key equals the current configuration's.
    const std::optional<CliffRecord>& cliffCache() const { return m_cliffCache; }
    const std::optional<EjectionCliff>& ejectionCliff() const { return m_ejectionCliff; }
    const MenuBarVisibilityPolicy::CollapseLengthCache& lengths() const { return m_lengths; }
    /// Applications whose own menus limit the fold length on a screen.
    const std::set<std::string>& menuLimitedKeys() const { return m_menuLimitedKeys; }
    /// By application key.
    const std::map<std::string, FoldTail>& foldTails() const { return m_foldTails; }
    /// The pair's fold tail; absent without one, or once it was disproved.
    std::optional<double> foldTail(const std::string& key) const;
    /// The length the pair's fold tail grew from; absent when unknown.
    std::optional<double> foldTailBase(const std::string& key) const;

    /// The fold length for the application in front ("none" without one): this memory's parts of
    /// `appliedCollapseLength`, with the trial length being laid out, the search's fallback (used
    /// when no record of this configuration exists) and the room beside the menus just read.
    MenuBarVisibilityPolicy::CollapseLengthChoice collapseLength(std::string_view bundleID,
        const CalibrationScreens& screens, std::optional<MenuBarVisibilityPolicy::CollapseLengthChoice> probe,
        std::optional<double> cliffFallback, std::optional<double> menusRoom = std::nullopt) const;
    /// The ejection cliff when it was measured on these screens with the arrow where it is now.
    std::optional<double> ejectionCliffHere(const CalibrationScreens& screens) const;
    /// The longest fold worth trying here: the upper bound of the arrow's screen, or the ejection
    /// cliff measured here when that is shorter.
    double collapseUpperBound(const CalibrationScreens& screens) const;

    // --- A screen's cliff and the ejection cliff ------------------------------------------------
    /// The cliff a search found or confirmed for the configuration in the record's key, or the
    /// record restored at launch.
    void recordScreenCliff(const CliffRecord& record);
    void recordEjectionCliff(const EjectionCliff& cliff);
    void forgetEjectionCliff();

    // --- An application's length ----------------------------------------------------------------
    /// Remembers a length for the application on the arrow's screen. `knownGood` counts only when
    /// the reference it was judged against was short (the caller combines the two); a known-good
    /// length within the margin of the upper bound confirms the cliff, never lowering it on the
    /// same configuration. The gap falls back to the search's, then to the record's, then −1.
    LengthRecordOutcome recordCollapseLength(double length, std::string_view bundleID, bool knownGood,
        std::optional<double> pinnedGap, const CalibrationScreens& screens, std::optional<double> searchPinnedGap);
    /// The length a search settled at becomes the application's (by application key) as it is, its
    /// menu limit changed as the search found.
    void settleApplicationLength(
        const std::string& appKey, double length, MenuBarVisibilityPolicy::SearchSettlement::MenuLimitChange menuLimit);
    void forgetCollapseLength(std::string_view bundleID, const CalibrationScreens& screens);
    /// The application's menus no longer limit its length.
    void forgetMenuLimit(const std::string& appKey);
    /// Drops the lengths of 32 pt or less, which hide nothing; the gaps stay.
    void discardLengthsThatHideNothing();

    // --- The pinned gap -------------------------------------------------------------------------
    /// Remembers a positive gap as the screen's known-good gap, and as the cliff record's when
    /// there is a record.
    LengthRecordOutcome rememberPinnedGap(double gap, std::string_view screen);
    /// Forgets the screen's gap, and the cliff record's: the next launch would seed the screen's
    /// gap from the record's again.
    LengthRecordOutcome forgetPinnedGap(std::string_view screen);
    /// A reading of this run found the screen's gap unchanged.
    void confirmPinnedGap(std::string_view screen);
    /// Records a positive gap as the arrow screen's known-good gap when none is known; whether it did.
    bool seedPinnedGapIfMissing(double gap, const CalibrationScreens& screens);
    /// Every gap held now was kept from an earlier run: a guess until a reading of this run.
    void markPinnedGapsKept();

    // --- Fold tails -----------------------------------------------------------------------------
    /// Grows a fold tail for the pair after an underfold; the extra length when it grew.
    std::optional<double> noteCollapseFoldTail(double length, double separatorLeading, double menusRight,
        bool menuLimited, std::string_view bundleID, std::string_view screen, double arrowScreenWidth);
    /// Marks the pair's fold tail verified when the measured length matches it within 1 pt; true
    /// only the first time.
    bool rememberVerifiedCollapseFoldTail(const std::string& key, double measuredLength);
    /// Drops the pair's fold tail for good after an ejection or evicted menus; whether it did.
    bool revertCollapseFoldTailIfRejected(
        MenuBarVisibilityPolicy::SeparatorLayoutVerdict verdict, std::string_view bundleID, std::string_view screen);

    // --- Screens --------------------------------------------------------------------------------
    /// Keeps the lengths of connected screens only. The cliff record in use is this configuration's:
    /// one of another is set aside, and one found on this configuration earlier in the run is taken
    /// up again. While no screen is connected (displays reconnecting) nothing is dropped or moved:
    /// false then, and the caller writes nothing.
    bool pruneLengths(const CalibrationScreens& screens);
    /// Whether the last prune took up a cliff record set aside earlier in the run.
    bool cliffTakenUpAgain() const { return m_cliffTakenUpAgain; }
    /// The fold tails and menu-limited keys of connected screens only; nothing while none is.
    void pruneFoldTailsAndMenuLimits(const std::set<std::string>& connected);

private:
    std::optional<CliffRecord> m_cliffCache;
    /// The cliffs of the other configurations measured or confirmed in this run, by configuration
    /// key: a screen that leaves and comes back is not searched again.
    std::map<std::string, CliffRecord> m_otherArrangements;
    bool m_cliffTakenUpAgain = false;
    std::optional<EjectionCliff> m_ejectionCliff;
    MenuBarVisibilityPolicy::CollapseLengthCache m_lengths;
    std::set<std::string> m_menuLimitedKeys;
    std::map<std::string, FoldTail> m_foldTails;
};

} // namespace tovalin
