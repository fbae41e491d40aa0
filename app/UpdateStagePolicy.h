#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

/// What the update window shows: the stage of the one update in progress.
enum class UpdateStage {
    checking,
    available,
    downloading,
    extracting,
    ready,
    installing,
    current,
    failed,
    complete,
};

/// What the update window offers in each stage; the window's view only draws it.
namespace UpdateStagePolicy {

/// The string-table key of the stage's message.
std::string_view messageKey(UpdateStage stage);
/// The message in the interface language; the found version fills the one placeholder that
/// only the "available" text has.
std::string message(UpdateStage stage, std::string_view version);
/// A progress indicator shows (determinate with a progress value, else indeterminate).
bool showsProgress(UpdateStage stage);
/// The prominent button: download in `available`, install in `ready`, none otherwise. Both pass
/// install to the framework.
std::optional<std::string_view> actionButtonKey(UpdateStage stage);
/// Cancel while checking or downloading, close otherwise; none while the update is being
/// prepared or installed.
std::optional<std::string_view> dismissButtonKey(UpdateStage stage);
/// Whether the window's close box does anything: not while preparing or installing.
bool canClose(UpdateStage stage);

} // namespace UpdateStagePolicy

} // namespace tovalin
