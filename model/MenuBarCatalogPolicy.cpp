/*
 * Sorts applications into the participating list, the other-running list or neither, and decides
 * which of them get a rule. The first decide lower-cases the identifier, looks it up in the given
 * set and passes a plain flag to the second, which holds the case table. Nothing here keeps state
 * apart from the constant recommended set.
 */
#include "model/MenuBarCatalogPolicy.h"

#include "app/DistributionPolicy.h"
#include "model/TextCase.h"

namespace tovalin {

const MenuBarCatalogPolicy::BundleIDSet& MenuBarCatalogPolicy::recommendedRegularBundleIDs()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. Entries
    // must be lower case: decide lower-cases its input, so a mixed-case entry would never match.
    static const BundleIDSet ids = {
        "com.openai.codex",
        "com.apphousekitchen.aldente-pro",
        "eu.exelban.stats",
        "me.damir.dropover-mac",
        "io.github.clash-verge-rev.clash-verge-rev",
        "com.tencent.xinwechat",
        "com.tencent.qq",
        "net.antelle.keeweb",
        "com.spotify.client",
        "com.tinyspeck.slackmacgap",
        "com.microsoft.teams",
        "ru.keepcoder.telegram",
        "com.docker.docker",
        "com.electron.dockerdesktop",
        "com.postmanlabs.mac",
        "com.kapeli.dashdoc",
        "notion.id",
        "com.figma.desktop",
        "com.raycast.macos",
        "com.1password.1password",
        "com.agilebits.onepassword",
        "com.runningwithcrayons.alfred",
        "com.colliderli.iina",
        "com.lwouis.alt-tab-macos",
        "com.sindresorhus.velja",
        "com.bjango.istatmenus",
        "com.bjango.istatmenus.status",
        "com.macpaw.cleanmymac4",
        "com.macpaw.cleanmymac-mas",
        "com.folivora.bettertouchtool",
    };
    return ids;
}

std::optional<MenuBarCatalogDecision> MenuBarCatalogPolicy::decide(MenuBarActivationKind kind,
    std::string_view bundleID, bool hasSavedTier, bool hasDetectedStatusItem, const BundleIDSet& recommended)
{
    return decide(kind, recommended.count(TextCase::lowercased(bundleID)) > 0, hasSavedTier, hasDetectedStatusItem);
}

std::optional<MenuBarCatalogDecision> MenuBarCatalogPolicy::decide(
    MenuBarActivationKind kind, bool isRecommended, bool hasSavedTier, bool hasDetectedStatusItem)
{
    switch (kind) {
    case MenuBarActivationKind::accessory:
        return MenuBarCatalogDecision{MenuBarCatalogSection::likely, isRecommended, true};
    // An ordinary application needs one of the three reasons to take part; with none it is still
    // listed, but apart and without participating.
    case MenuBarActivationKind::regular:
        if (hasSavedTier || isRecommended || hasDetectedStatusItem)
            return MenuBarCatalogDecision{MenuBarCatalogSection::likely, isRecommended, true};
        return MenuBarCatalogDecision{MenuBarCatalogSection::otherRunning, false, false};
    // The recommended flag is ignored here: a recommended identifier with neither a saved tier nor
    // a detected status item yields no decision.
    case MenuBarActivationKind::other:
        if (hasSavedTier || hasDetectedStatusItem)
            return MenuBarCatalogDecision{MenuBarCatalogSection::likely, false, true};
        return std::nullopt;
    }
    return std::nullopt;
}

// The order of the tests is the precedence. With no saved tier, a ready catalog and detected
// false, the answer is false even when attributed is true.
bool MenuBarCatalogPolicy::includesRule(
    bool hasSavedTier, bool catalogReady, bool detected, bool nativeAvailable, bool attributed)
{
    if (hasSavedTier)
        return true;
    if (catalogReady)
        return detected;
    return DistributionPolicy::includesCandidate(nativeAvailable, attributed);
}

bool MenuBarCatalogPolicy::showsItemsEmptyState(int64_t primaryCount, int64_t otherCount, bool canRevealOthers)
{
    return primaryCount + otherCount == 0 && !canRevealOthers;
}

} // namespace tovalin
