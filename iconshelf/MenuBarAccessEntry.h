#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

namespace DrawerSearch {
class Candidate;
}

/// The text side of one item the Icon Shelf lists: who owns it and what it is called. Texts are
/// kept exactly as the owning application gave them. Equal when all five fields are equal.
struct MenuBarAccessEntry {
    /// The owner's process identifier, ":", the element's hash, both in decimal. Unique within
    /// one list, and the same for an item read again from the same running application.
    std::string id;
    /// The owner's localized name; empty when it has none.
    std::string appName;
    /// The first of the item's title, description and help that is not blank, untrimmed.
    std::string title;
    /// The owner's bundle identifier as the system reports it; empty when it has none.
    std::string bundleID;
    /// The element's "AXIdentifier"; empty when it has none.
    std::string accessibilityIdentifier;

    bool operator==(const MenuBarAccessEntry&) const = default;

    /// The running application instance that owns the item: the process identifier taken from
    /// `id`, ":", the bundle identifier in lower case. A relaunch gives a new owner.
    std::string ownerID() const;

    /// Whether every piece of `query` (split at white space) names the item: by the owner's
    /// name or bundle identifier (`DrawerSearch::rank`), or inside the title ignoring case and
    /// diacritics. A blank query matches everything.
    bool matches(std::string_view query) const;
    /// The same for pieces already split and folded (`DrawerSearch::foldedPieces`).
    bool matches(const std::vector<std::string>& foldedPieces) const;
    /// The same with the owner already prepared (`DrawerSearch::Candidate` of `appName` and
    /// `bundleID`), for lists where many items share one owner.
    bool matches(const std::vector<std::string>& foldedPieces, const DrawerSearch::Candidate& owner) const;
    /// The same keeping the folded title in `foldedTitle` (filled on first need), for lists
    /// searched again at every keystroke.
    bool matches(const std::vector<std::string>& foldedPieces, const DrawerSearch::Candidate& owner,
        std::optional<std::string>& foldedTitle) const;

    /// The owner is one of the system's own ("com.apple." in any letter case).
    bool isAppleItem() const;
    /// The string-table key that names a system item's function; absent for other items and for
    /// system items without a symbol (defined with `SystemStatusPresentation`).
    std::optional<std::string_view> systemLabelKey() const;
};

/// A bundle identifier of the system's own ("com.apple." in any letter case).
bool isAppleBundleID(std::string_view bundleID);

/// The owner id of a running application, in the same shape as `MenuBarAccessEntry::ownerID`.
std::string menuBarOwnerID(int processIdentifier, std::string_view bundleID);

} // namespace tovalin
