#pragma once

#include "platform/UserDefaults.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovalin {

class Environment;

/// The applications whose items stand between the always-hidden divider and the fold separator,
/// read while both are short and kept across runs. The folded bar keeps those items off it and
/// tells nothing of where they stand, but their windows keep their widths: from the members' item
/// windows the divider distance is worked out while folded, whatever grew, quit or came back
/// since. Main thread; owned by the shelf divider's calibration.
class FoldedZoneMembers {
public:
    /// Kept under `SettingsKeys::dividerDistance`, a dictionary; the members under `membersField`,
    /// lower-cased identifiers. A file from an earlier version holds the distance and each
    /// application's part of it under `spansField` and `departedSpansField`: the applications
    /// with a part are the members.
    static constexpr std::string_view membersField = "foldedApplications";
    /// How many items a member had between the separators, under `itemCountsField` (a dictionary
    /// of identifiers to integers), where more than one: without it a member counts one.
    static constexpr std::string_view itemCountsField = "foldedItemCounts";
    static constexpr std::string_view spansField = "spans";
    static constexpr std::string_view departedSpansField = "departedSpans";

    /// The stored members; absent when none are stored, or, with a log line, when what is stored
    /// cannot be read as them.
    static std::optional<std::set<std::string>> load(const platform::UserDefaults& defaults);
    /// The stored counts of items above one; empty when none are stored, or, with a log line, when
    /// what is stored cannot be read as them. An entry that is no whole number above one is left out.
    static std::map<std::string, int> loadItemCounts(const platform::UserDefaults& defaults);

    explicit FoldedZoneMembers(Environment& env);

    /// At launch: the members an earlier run read.
    void restore();
    /// Reads which applications' items stand in view between `dividerMaxX` and `rightEdge` (the
    /// placeholder's or the fold separator's left edge) and keeps them, with how many items each
    /// has there. An application with no item on the bar now keeps what it was: a reading that
    /// cannot see its items says nothing.
    void read(double dividerMaxX, double rightEdge);
    /// The widths of the members' item windows, less any standing in view at or right of
    /// `foldMaxX` (moved among the pinned items since); absent while no members are known. An
    /// application read nowhere is no member: a new item appears left of all the others. A member
    /// with more windows than it had items between the separators at the last reading (one, when
    /// none is kept) counts only that many, the narrowest: counted short, the divider comes out
    /// longer, which keeps its hidden items off.
    std::optional<std::vector<double>> itemWidths(double foldMaxX) const;
    /// The widths of the item windows pushed off the bar whose place nothing tells: of
    /// applications neither members nor seen in any zone (`zonesSeen`, lower-cased identifiers),
    /// and a member's beyond those `itemWidths` counts. They may stand on either side of the
    /// divider.
    std::vector<double> unplacedWidths(double foldMaxX, const std::map<std::string, std::string>& zonesSeen) const;
    /// The narrowest item window pushed off the bar that `itemWidths` does not count: one that may
    /// stand left of the divider on the shelf. Absent for none.
    std::optional<double> narrowestUncountedOff(double foldMaxX) const;

    /// The spans (minX, maxX) of the other applications' item windows in view now: the members',
    /// and those of applications last seen between the separators or beyond the divider
    /// (`zonesSeen`, lower-cased identifiers), which stand left of the fold separator once it shows.
    /// With members in view, the bar's order tells where the separators go: the members' items
    /// stand together, the fold right of them; walking left from the rightmost, the last one the
    /// members need (as many of each as it had items between the separators) ends them at
    /// `membersMinX`, and what stands in view among them stands between the separators.
    struct InView {
        std::vector<std::pair<double, double>> members;
        std::vector<std::pair<double, double>> seenBetween;
        std::vector<std::pair<double, double>> seenBeyond;
        double membersMinX = 0;
        double membersMaxX = 0;
    };
    InView inView(const std::map<std::string, std::string>& zonesSeen) const;

private:
    struct ItemWindow {
        std::string bundle;
        double minX = 0;
        double maxX = 0;
        bool inView = false;
    };
    /// The other applications' item windows that take room, in view or pushed off the bar.
    std::vector<ItemWindow> itemWindows() const;
    /// The widths of the members' item windows but those in view at or right of `foldMaxX`: as
    /// many of each member's as it had items between the separators, the narrowest, are counted.
    struct MemberWidths {
        std::vector<double> counted;
        std::vector<double> uncounted;
    };
    MemberWidths memberWidths(double foldMaxX) const;

    Environment& m_env;
    std::optional<std::set<std::string>> m_members;
    /// Stores the members and their counts of items.
    void store() const;

    /// How many items each member had between the separators at the last reading, this run's or
    /// a stored one.
    std::map<std::string, int> m_itemsBetween;
};

} // namespace tovalin
