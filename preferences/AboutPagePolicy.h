#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tovalin {

/// What the About page says and links to.
namespace AboutPagePolicy {

/// The keys of the three plain-language sentences, in order: how to open the shelf; how tiers
/// work with the native engine or the separators; how to arrange (and, where the system can,
/// hide an application in its settings).
std::array<std::string_view, 3> sentenceKeys(bool nativeEngineAvailable, int majorVersion);

/// One link of the support card: its symbol, its text key and the site address it opens.
struct SupportLink {
    std::string_view systemImage;
    std::string_view textKey;
    std::string url;
};
/// The site's root, support and privacy pages, left to right.
std::array<SupportLink, 3> supportLinks();

} // namespace AboutPagePolicy

} // namespace tovalin
