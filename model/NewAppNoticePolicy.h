#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The scan-time split of the found applications: what is now known, what counts as already
/// noticed, and what may be announced. All identifiers lower-case.
struct NewAppNoticePlan {
    /// Sorted ascending (found order on the very first scan).
    std::vector<std::string> known;
    /// Sorted ascending (found order on the very first scan).
    std::vector<std::string> seen;
    /// New and not yet noticed, in found order.
    std::vector<std::string> show;

    bool operator==(const NewAppNoticePlan&) const = default;
};

/// Rules of the new-application notices: timings, the scan-time plan, and which launched
/// bundles count as applications the user installed. Pure, apart from the home-directory
/// lookup; safe on any thread.
namespace NewAppNoticePolicy {

/// Seconds before an accessory application's notice is offered; also the earliest age at which
/// a menu-bar gap change leads to a regular application's notice.
inline constexpr double launchDebounce = 3.0;
/// Seconds after a regular application's launch in which a gap change can still lead to a notice.
inline constexpr double regularGapWindow = 10.0;
inline constexpr double noticeVisibleDuration = 20.0;
inline constexpr double arrangeTimeout = 60.0;

/// Lower-case path fragments of bundles that live inside something else.
inline constexpr std::array<std::string_view, 5> excludedPathFragments = {
    "/xpcservices/",
    "/plugins/",
    "/frameworks/",
    "/contents/helpers/",
    "/library/loginitems/",
};

/// Lower-cased, empty ones dropped, first occurrence kept, order kept.
std::vector<std::string> normalizedUnique(const std::vector<std::string>& ids);

/// `storedKnown` is absent before the inventory was ever seeded: then everything found counts
/// as known and noticed, so applications running at the first start are never announced.
NewAppNoticePlan plan(const std::vector<std::string>& foundBundleIDs,
    const std::optional<std::vector<std::string>>& storedKnown, bool noticesEnabled,
    const std::vector<std::string>& seen);

/// A bundle directly in "/Applications" or directly in the user's own Applications folder,
/// ignoring case; a leading "~/" stands for `homeDirectory`.
bool isTopLevelApplication(const std::optional<std::string>& bundlePath, std::string_view homeDirectory);

/// The home directory in the user database for the real user id; the process's own idea of it
/// ($HOME) when the database has none.
std::string realHomeDirectory();

/// The path with ".", "..", repeated and trailing slashes removed (lexically; links are not
/// followed).
std::string standardizedPath(std::string_view path);

} // namespace NewAppNoticePolicy

} // namespace tovalin
