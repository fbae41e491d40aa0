/*
 * Turns a placement session into the finished texts and controls of the coach. The session's kind
 * picks a pair of text keys, the caller's lookup resolves them, and the application's name is
 * filled in where a text takes one. The status line follows from what the poll has recorded in the
 * session. Nothing is stored here, so a change in the session shows up through a new call.
 */
#include "guidance/PlacementCoachPolicy.h"

#include "app/TextFormat.h"
#include "guidance/PlacementGuidePolicy.h"

namespace tovalin {

namespace {

struct TextKeys {
    std::string_view title;
    std::string_view body;
    bool titleNamed = false;
    bool bodyNamed = false;
};

TextKeys textKeys(const PlacementGuideSessionKind& kind)
{
    switch (kind.value) {
    case PlacementGuideSessionKind::Case::anchor:
        return {"placement_guide_anchor_title", "placement_guide_anchor_body"};
    case PlacementGuideSessionKind::Case::tour:
        return {"placement_guide_tour_title", "placement_guide_tour_body"};
    case PlacementGuideSessionKind::Case::app:
        break;
    }
    // Any other raw category, an unknown one included, falls through to the folded texts, whose
    // body names the application too.
    if (kind.categoryRaw == "always_visible")
        return {"placement_guide_visible_title", "placement_guide_visible_body", true, false};
    if (kind.categoryRaw == "always_hidden")
        return {"placement_guide_hidden_title", "placement_guide_hidden_body", true, false};
    return {"placement_guide_folded_title", "placement_guide_folded_body", true, true};
}

} // namespace

PlacementCoachContent PlacementCoachPolicy::content(
    const std::optional<PlacementGuideSession>& session, const Lookup& tr)
{
    PlacementCoachContent out;
    out.offersOrderRepair = session && session->kind.isAnchor();
    // Filled in before the early return: without a session the title and body stay empty, but the
    // confirm button still has its text.
    if (!out.offersOrderRepair)
        out.confirmTitle = tr(PlacementGuidePolicy::confirmTitleKey(session));
    if (!session)
        return out;

    const auto keys = textKeys(session->kind);
    const auto text = [&](std::string_view key, bool named) {
        return named ? formatText(tr(key), {FormatArg::isolated(session->appName)}) : tr(key);
    };
    out.title = text(keys.title, keys.titleNamed);
    out.body = text(keys.body, keys.bodyNamed);

    // Detection wins over the note, which shows only while the poll has not found the
    // application's icon.
    if (session->detected) {
        out.status = PlacementCoachContent::StatusLine::detected;
        out.statusText = tr("placement_detected");
    } else if (session->kind.isApp() && !session->sawForeignIcon) {
        out.status = PlacementCoachContent::StatusLine::sandboxNote;
        out.statusText = tr("placement_sandbox_note");
    }
    return out;
}

} // namespace tovalin
