#pragma once

#include "platform/MainQueue.h"
#include "platform/UpdateFramework.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::sim {

/// What the simulated update feed offers and how the session around it goes.
struct UpdateFeedOptions {
    enum class Result {
        noUpdate,
        updateAvailable,
        error,
    };
    Result result = Result::noUpdate;
    std::string version = "1.1.0";
    std::string build = "110";
    /// The entry only links to a web page (nothing to install).
    bool informationOnly = false;
    /// The update was already downloaded in the background: found goes straight to installing.
    bool alreadyDownloaded = false;
    /// When present, `start()` fails with this description.
    std::optional<std::string> startError;
    /// The first start asks the user's permission for automatic checks.
    bool asksPermission = false;
    bool releaseNotesFail = false;
    /// The download's announced length; absent when the server sends none.
    std::optional<std::uint64_t> expectedLength = 4'000'000;
    /// The download arrives in these chunks, one per step.
    std::vector<std::uint64_t> chunks{1'000'000, 1'000'000, 1'000'000, 1'000'000};
    /// When present, the download breaks off with this error after its chunks.
    std::optional<std::string> downloadError;
    std::vector<double> extractionProgress{0.5, 1.0};
    /// Virtual seconds between two steps of a session.
    double stepDelay = 0.1;
    /// The description of the error a failing check reports.
    std::string checkError = "The update feed could not be loaded.";
};

/// Reads the "updateFeed" section of a scenario; throws `std::runtime_error` naming the bad field.
UpdateFeedOptions updateFeedOptionsFromJson(const nlohmann::json& section);

/// The simulated software-update framework with its feed.
///
/// A user-initiated check runs one session on the main queue, one step every `stepDelay`:
///   check started → found | no update | error;
///   found → release notes → (install) download started → expected length → data received per
///   chunk → extraction started → extraction progress → ready → (install) installing → installed;
///   an already-downloaded update goes from found straight to installing.
/// A session ends when the user dismisses a reply, cancels, or acknowledges the last message;
/// the framework then calls `dismissInstallation()` and the updater can check again.
/// `canCheckForUpdates` is false before a successful start and while a session runs.
class SimulatedUpdateFramework final : public platform::UpdateFramework {
public:
    /// What the framework did, for tests and the console.
    struct Record {
        int updatersMade = 0;
        std::string hostBundlePath;
        std::string applicationBundlePath;
        std::vector<platform::UpdatePermissionResponse> permissionResponses;
        int checks = 0;
        int sessionsEnded = 0;
        std::vector<std::string> installedVersions;
    };

    explicit SimulatedUpdateFramework(platform::MainQueue& mainQueue, UpdateFeedOptions feed = {});
    ~SimulatedUpdateFramework() override;

    std::unique_ptr<platform::Updater> makeUpdater(
        std::string hostBundlePath, std::string applicationBundlePath, platform::UpdateUserDriver& driver) override;

    /// A new world: the feed replaces the old one and the record starts empty. Updaters made
    /// before keep running on the new feed.
    void load(UpdateFeedOptions feed);
    // Driver: takes effect from the next start or check.
    void setFeed(UpdateFeedOptions feed);
    UpdateFeedOptions feed() const;

    Record record() const;

    /// State shared with the updaters, which may outlive the framework object.
    struct Shared {
        mutable std::mutex mutex;
        UpdateFeedOptions feed;
        Record record;
    };

private:
    platform::MainQueue& m_mainQueue;
    std::shared_ptr<Shared> m_shared;
};

} // namespace tovalin::sim
