#include "model/MenuBarVisibilityPolicy.h"

#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

namespace {

using MenuBarVisibilityPolicy::SavedTiers;

std::string joined(const std::vector<std::string_view>& pieces, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            out.push_back('.');
        out.append(pieces[i]);
    }
    return out;
}

bool startsWithChildPrefix(std::string_view lowerChild, std::string_view lowerParent)
{
    if (lowerChild.size() <= lowerParent.size() || !lowerChild.starts_with(lowerParent))
        return false;
    const char next = lowerChild[lowerParent.size()];
    return next == '.' || next == '-';
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool asciiStartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size()
        && std::equal(
            lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char p, char t) { return p == asciiLower(t); });
}

// Whether `key` names a child of the identifier whose lower-cased form is `lowerID`: below it by
// prefix, or with it as its immediate parent. Most saved keys are unrelated ASCII identifiers;
// they are turned away without allocating.
bool isChildKey(std::string_view key, std::string_view bundleID, std::string_view lowerID, bool idIsAscii)
{
    if (idIsAscii && isAscii(key)) {
        const bool prefixed = asciiStartsWithIgnoringCase(key, lowerID);
        if (prefixed && key.size() > lowerID.size() && (key[lowerID.size()] == '.' || key[lowerID.size()] == '-'))
            return true;
        // A parent is a prefix of its key unless empty pieces were dropped while joining.
        const bool hasEmptyPiece = key.starts_with('.') || key.find("..") != std::string_view::npos;
        if (!prefixed && !hasEmptyPiece)
            return false;
    } else if (startsWithChildPrefix(TextCase::lowercased(key), lowerID)) {
        return true;
    }
    auto parent = MenuBarVisibilityPolicy::immediateParent(key);
    return parent && TextCase::equalIgnoringCase(*parent, bundleID);
}

// The entry stored under exactly `key`, else under the first key equal to it ignoring case.
const std::string* findIgnoringCase(std::string_view key, const SavedTiers& saved)
{
    if (auto it = saved.find(std::string(key)); it != saved.end())
        return &it->second;
    for (const auto& [storedKey, value] : saved)
        if (TextCase::equalIgnoringCase(storedKey, key))
            return &value;
    return nullptr;
}

} // namespace

std::vector<std::string> MenuBarVisibilityPolicy::relatedBundleIDs(std::string_view bundleID)
{
    const std::string lower = TextCase::lowercased(bundleID);
    std::vector<std::string> related;
    if (lower.find("glimwort") != std::string::npos)
        related.insert(related.end(), glimwortFamily.begin(), glimwortFamily.end());
    if (lower.find("ishot") != std::string::npos)
        related.insert(related.end(), iShotFamily.begin(), iShotFamily.end());
    if (lower.find("wetype") != std::string::npos || lower.find("inputmethod") != std::string::npos
        || lower.find("squirrel") != std::string::npos) {
        related.emplace_back("com.tencent.inputmethod.wetype");
        related.insert(related.end(), inputMethodCompanions.begin(), inputMethodCompanions.end());
    }
    return related;
}

std::optional<std::string> MenuBarVisibilityPolicy::immediateParent(std::string_view bundleID)
{
    for (std::string_view suffix : roleSuffixes) {
        if (!bundleID.ends_with(suffix))
            continue;
        std::string_view base = bundleID.substr(0, bundleID.size() - suffix.size());
        if (base.ends_with('-') || base.ends_with('.'))
            base.remove_suffix(1);
        if (TextCase::splitDroppingEmpty(base, '.').size() >= 2)
            return std::string(base);
    }
    const auto pieces = TextCase::splitDroppingEmpty(bundleID, '.');
    if (pieces.size() < 4)
        return std::nullopt;
    return joined(pieces, pieces.size() - 1);
}

bool MenuBarVisibilityPolicy::isChildBundle(std::string_view child, std::string_view parent)
{
    const std::string lowerChild = TextCase::lowercased(child);
    const std::string lowerParent = TextCase::lowercased(parent);
    if (lowerChild == lowerParent)
        return false;
    return startsWithChildPrefix(lowerChild, lowerParent);
}

std::optional<std::string> MenuBarVisibilityPolicy::lookupRaw(std::string_view bundleID, const SavedTiers& saved)
{
    if (const auto* value = findIgnoringCase(bundleID, saved))
        return *value;
    for (const auto& related : relatedBundleIDs(bundleID))
        if (const auto* value = findIgnoringCase(related, saved))
            return *value;
    if (auto parent = immediateParent(bundleID))
        if (const auto* value = findIgnoringCase(*parent, saved))
            return *value;

    // Children: only a tier they all agree on applies to the parent.
    const std::string lowerID = TextCase::lowercased(bundleID);
    const bool idIsAscii = isAscii(bundleID);
    const std::string* agreed = nullptr;
    for (const auto& [key, value] : saved) {
        if (!isChildKey(key, bundleID, lowerID, idIsAscii) || TextCase::equalIgnoringCase(key, bundleID))
            continue;
        if (agreed && *agreed != value)
            return std::nullopt;
        agreed = &value;
    }
    if (agreed)
        return *agreed;
    return std::nullopt;
}

std::optional<ItemCategory> MenuBarVisibilityPolicy::resolveTier(std::string_view bundleID, const SavedTiers& saved)
{
    auto raw = lookupRaw(bundleID, saved);
    return raw ? ItemCategories::fromRaw(*raw) : std::nullopt;
}

std::vector<std::string> MenuBarVisibilityPolicy::expandAllowedBundleIDs(const std::vector<std::string>& allowed,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs)
{
    std::vector<std::string> list;
    auto add = [&list](std::string_view candidate) {
        std::string trimmed = TextCase::trimmed(candidate);
        if (trimmed.empty())
            return;
        if (std::any_of(list.begin(), list.end(),
                [&](const std::string& entry) { return TextCase::equalIgnoringCase(entry, trimmed); }))
            return;
        list.push_back(std::move(trimmed));
    };

    for (const auto& id : allowed)
        add(id);
    for (const auto& id : ownBundleIDs)
        add(id);
    add(ownProductBundleID);
    for (auto id : alwaysOnSystemBundleIDs)
        add(id);

    // Entries appended while expanding are not expanded again; index, since `add` may
    // reallocate the list.
    const size_t beforeFamilies = list.size();
    for (size_t i = 0; i < beforeFamilies; ++i) {
        const std::string entry = list[i];
        for (const auto& related : relatedBundleIDs(entry))
            add(related);
    }

    if (!runningBundleIDs.empty()) {
        const size_t beforeRunning = list.size();
        for (size_t i = 0; i < beforeRunning; ++i) {
            const std::string entry = list[i];
            for (const auto& running : runningBundleIDs)
                if (isChildBundle(running, entry))
                    add(running);
            if (auto parent = immediateParent(entry))
                for (const auto& running : runningBundleIDs)
                    if (TextCase::equalIgnoringCase(running, *parent))
                        add(running);
        }
    }
    return list;
}

} // namespace tovalin
