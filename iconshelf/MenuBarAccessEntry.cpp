/*
 * Builds owner ids and tests an item against a search query. The shorter matches overloads prepare
 * what the caller lacks (folded pieces, owner candidate, title slot), and the last one compares.
 * Both owner-id builders must keep the same shape, because the shelf's merge looks for one among
 * the other.
 */
#include "iconshelf/MenuBarAccessEntry.h"

#include "iconshelf/DrawerSearch.h"
#include "model/TextCase.h"

namespace tovalin {

namespace {

constexpr std::string_view kAppleBundlePrefix = "com.apple.";

} // namespace

std::string MenuBarAccessEntry::ownerID() const
{
    // An id of "501:93" with bundle "Com.Foo" gives "501:com.foo"; an id without pieces gives
    // ":com.foo".
    const auto pieces = TextCase::splitDroppingEmpty(id, ':');
    std::string owner(pieces.empty() ? std::string_view() : pieces.front());
    owner += ':';
    owner += TextCase::lowercased(bundleID);
    return owner;
}

std::string menuBarOwnerID(int processIdentifier, std::string_view bundleID)
{
    return std::to_string(processIdentifier) + ":" + TextCase::lowercased(bundleID);
}

bool MenuBarAccessEntry::matches(std::string_view query) const
{
    return matches(DrawerSearch::foldedPieces(query));
}

bool MenuBarAccessEntry::matches(const std::vector<std::string>& foldedPieces) const
{
    if (foldedPieces.empty())
        return true;
    return matches(foldedPieces, DrawerSearch::Candidate(appName, bundleID));
}

bool MenuBarAccessEntry::matches(
    const std::vector<std::string>& foldedPieces, const DrawerSearch::Candidate& owner) const
{
    std::optional<std::string> foldedTitle;
    return matches(foldedPieces, owner, foldedTitle);
}

bool MenuBarAccessEntry::matches(const std::vector<std::string>& foldedPieces, const DrawerSearch::Candidate& owner,
    std::optional<std::string>& foldedTitle) const
{
    for (const auto& piece : foldedPieces) {
        if (owner.rank(piece))
            continue;
        // Folded at most once per slot, and only after a piece misses the owner. A caller that
        // keeps the slot must empty it when the title changes, or the old text is searched.
        if (!foldedTitle)
            foldedTitle = DrawerSearch::foldUntrimmed(title);
        if (foldedTitle->find(piece) == std::string::npos)
            return false;
    }
    return true;
}

bool isAppleBundleID(std::string_view bundleID)
{
    return TextCase::lowercased(bundleID).starts_with(kAppleBundlePrefix);
}

bool MenuBarAccessEntry::isAppleItem() const
{
    return isAppleBundleID(bundleID);
}

} // namespace tovalin
