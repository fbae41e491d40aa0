#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovalin {

/// Constants and small rules of the directly distributed build.
namespace DistributionPolicy {

inline constexpr bool isDirect = true;
inline constexpr std::string_view displayName = "Tovalin Pro";
inline constexpr std::string_view directBundleID = "com.zellaklabs.tovalin.direct";
/// Raw values of the preference tabs shown, in order: general, items, shortcuts, about.
inline constexpr std::array<int, 4> preferenceTabIDs = {0, 1, 2, 4};

/// The product web site's root (a build setting, https) and its three pages.
const std::string& websiteURL();
const std::string& supportURL();
const std::string& privacyURL();
const std::string& releasesURL();

/// Every "Tovalin" not already followed by " Pro" becomes "Tovalin Pro"; idempotent.
std::string userFacingText(std::string_view text);
/// The tab to open for a stored tab number: 1, 2 and 4 as they are, anything else 0. No tab
/// has the number 3, so a stored 3 opens General like any other unknown number.
int normalizedPreferenceTab(int64_t stored);
/// The URL with its whole query replaced by "lang=<language>"; path and fragment stay.
std::string localizedURL(std::string_view url, std::string_view language);
bool includesCandidate(bool nativeAvailable, bool attributed);

} // namespace DistributionPolicy

} // namespace tovalin
