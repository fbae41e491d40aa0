/*
 * Picks the text keys and links of a page by engine and system version, without touching a view or
 * looking a text up.
 */
#include "preferences/AboutPagePolicy.h"

#include "app/DistributionPolicy.h"
#include "preferences/ZonesPagePolicy.h"

namespace tovalin::AboutPagePolicy {

std::array<std::string_view, 3> sentenceKeys(bool nativeEngineAvailable, int majorVersion)
{
    // Both choices are independent: the second key follows the engine, the third the system
    // version.
    return {"about_sentence_click", nativeEngineAvailable ? "direct_tiers_note" : "about_sentence_pinned",
        ZonesPagePolicy::showsHideAppInSettings(majorVersion) ? "about_sentence_stats" : "about_sentence_arrange"};
}

std::array<SupportLink, 3> supportLinks()
{
    // The outer braces open the std::array, the inner ones the array it wraps.
    return {{
        {"globe", "official_website", DistributionPolicy::websiteURL()},
        {"questionmark.circle", "support_guide", DistributionPolicy::supportURL()},
        {"hand.raised", "privacy_policy", DistributionPolicy::privacyURL()},
    }};
}

} // namespace tovalin::AboutPagePolicy
