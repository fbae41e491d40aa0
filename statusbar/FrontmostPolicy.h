#pragma once

#include <optional>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// Stands in for the front application's bundle identifier when there is none.
inline constexpr std::string_view noFrontmostBundleID = "none";
/// How long a change of front application settles before it is committed, seconds.
inline constexpr double frontmostSettleDelay = 1.0;

/// What committing a front application does to the bar.
enum class FrontmostCommitAction {
    /// The application whose menus got room is no longer in front: collapse again.
    collapse,
    /// Collapsed, but the fold separator's length is off: re-apply.
    apply,
    /// Collapsed with the right length: only check the layout.
    hold,
    /// Open, and the menus' room went to this application.
    released,
    /// Open.
    expanded,
};

/// The action's name as the log prints it ("collapse", "apply", ...).
std::string_view text(FrontmostCommitAction action);

/// True when no owner is reported (absent or empty), else the identifiers compared ignoring case.
bool frontmostOwnsMenuBar(std::string_view frontmost, std::optional<std::string_view> owner);

/// An activation that does not change the menu bar's owner: no identifier ("" or "none"), the
/// program itself, an application that is not a regular one, or one that does not own the bar.
bool frontmostChangeIsTransient(
    std::string_view bundle, bool isOwnApp, bool activationPolicyIsRegular, bool ownsMenuBar);

/// `releasedFor` (ignoring case) differs from `bundle`: collapse. Otherwise collapsed: hold when
/// the length matches, else apply; open: released when `releasedFor` is present, else expanded.
FrontmostCommitAction frontmostCommitAction(std::optional<std::string_view> releasedFor, std::string_view bundle,
    bool presentationCollapsed, bool lengthMatches);

} // namespace tovalin::MenuBarVisibilityPolicy
