/*
 * Turns an update stage into string-table keys and yes/no answers. The functions here keep no
 * state: each result follows from the arguments, and message also reads the interface texts
 * through LocalizationManager. A stage added to the enum needs a look at every function here,
 * since most of them answer for stages they don't name.
 */
#include "app/UpdateStagePolicy.h"

#include "app/LocalizationManager.h"
#include "app/TextFormat.h"

namespace tovalin {

std::string_view UpdateStagePolicy::messageKey(UpdateStage stage)
{
    switch (stage) {
    case UpdateStage::checking:
        return "update.checking";
    case UpdateStage::available:
        return "update.available";
    case UpdateStage::downloading:
        return "update.downloading";
    case UpdateStage::extracting:
        return "update.preparing";
    case UpdateStage::ready:
        return "update.ready";
    case UpdateStage::installing:
        return "update.installing";
    case UpdateStage::current:
        return "update.current";
    case UpdateStage::failed:
        return "update.failed";
    case UpdateStage::complete:
        return "update.complete";
    }
    // Reached only by a value outside the named stages. With no default in the switch, a compiler
    // can still warn when a new stage is left out.
    return "update.failed";
}

std::string UpdateStagePolicy::message(UpdateStage stage, std::string_view version)
{
    return formatText(LocalizationManager::shared().tr(messageKey(stage)), {version});
}

bool UpdateStagePolicy::showsProgress(UpdateStage stage)
{
    return stage == UpdateStage::checking || stage == UpdateStage::downloading || stage == UpdateStage::extracting
        || stage == UpdateStage::installing;
}

std::optional<std::string_view> UpdateStagePolicy::actionButtonKey(UpdateStage stage)
{
    if (stage == UpdateStage::available)
        return "update.download";
    if (stage == UpdateStage::ready)
        return "update.install";
    return std::nullopt;
}

std::optional<std::string_view> UpdateStagePolicy::dismissButtonKey(UpdateStage stage)
{
    // Asked first, so the button is missing in just the stages where the close box does nothing.
    // For example, extracting gives no key, downloading gives cancel and ready gives close.
    if (!canClose(stage))
        return std::nullopt;
    if (stage == UpdateStage::checking || stage == UpdateStage::downloading)
        return "update.cancel";
    return "update.close";
}

bool UpdateStagePolicy::canClose(UpdateStage stage)
{
    return stage != UpdateStage::extracting && stage != UpdateStage::installing;
}

} // namespace tovalin
