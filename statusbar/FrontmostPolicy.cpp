/*
 * Pure decisions about a change of front application: whether it counts, and what committing it
 * does to the bar. Everything comes in as arguments, so the caller must read the bar's state just
 * before asking.
 */
#include "statusbar/FrontmostPolicy.h"

#include "model/TextCase.h"

namespace tovalin::MenuBarVisibilityPolicy {

std::string_view text(FrontmostCommitAction action)
{
    switch (action) {
    case FrontmostCommitAction::collapse:
        return "collapse";
    case FrontmostCommitAction::apply:
        return "apply";
    case FrontmostCommitAction::hold:
        return "hold";
    case FrontmostCommitAction::released:
        return "released";
    case FrontmostCommitAction::expanded:
        return "expanded";
    }
    return "expanded";
}

bool frontmostOwnsMenuBar(std::string_view frontmost, std::optional<std::string_view> owner)
{
    // An unreported owner counts as a match; false would make frontmostChangeIsTransient dismiss
    // the change.
    if (!owner || owner->empty())
        return true;
    return TextCase::lowercased(frontmost) == TextCase::lowercased(*owner);
}

bool frontmostChangeIsTransient(
    std::string_view bundle, bool isOwnApp, bool activationPolicyIsRegular, bool ownsMenuBar)
{
    return bundle.empty() || bundle == noFrontmostBundleID || isOwnApp || !activationPolicyIsRegular || !ownsMenuBar;
}

FrontmostCommitAction frontmostCommitAction(std::optional<std::string_view> releasedFor, std::string_view bundle,
    bool presentationCollapsed, bool lengthMatches)
{
    // Tested before the presentation: released for "a.b" with "c.d" in front gives collapse even
    // when the bar is already collapsed at the right length.
    if (releasedFor && TextCase::lowercased(*releasedFor) != TextCase::lowercased(bundle))
        return FrontmostCommitAction::collapse;
    if (presentationCollapsed)
        return lengthMatches ? FrontmostCommitAction::hold : FrontmostCommitAction::apply;
    // Any releasedFor still present here matches the bundle.
    return releasedFor ? FrontmostCommitAction::released : FrontmostCommitAction::expanded;
}

} // namespace tovalin::MenuBarVisibilityPolicy
