#pragma once

#include "app/UpdateStagePolicy.h"
#include "platform/Signal.h"
#include "platform/UpdateFrameworkDriver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tovalin {

/// The user interface of a software update: the framework reports to it, it keeps the state of
/// the one update in progress for the update window, and it carries the user's answers back.
///
/// The window itself belongs to the window layer, which builds it on the first show and follows
/// `windowShown()`; `frontRequested()` asks it to make the window key and bring it forward.
/// Main thread only, as the framework calls it.
class DirectUpdateUserDriver final : public platform::UpdateUserDriver {
public:
    using Stage = UpdateStage;

    /// `activateApplication` brings the program forward when the window shows; may be empty.
    DirectUpdateUserDriver(bool showsWindows, std::function<void()> activateApplication);

    Stage stage() const { return m_stage; }
    /// The found update's display version, "" before one was found.
    const std::string& version() const { return m_version; }
    /// 0...1; absent shows an indeterminate indicator.
    std::optional<double> progress() const { return m_progress; }
    bool hasWindow() const { return m_hasWindow; }
    bool windowShown() const { return m_windowShown; }
    /// Whether the download or install button has an answer to give.
    bool hasPendingChoice() const { return static_cast<bool>(m_choice); }

    /// Fires after stage, version, progress or the window's visibility changed.
    platform::Signal<>& changed() { return m_changed; }
    platform::Signal<>& frontRequested() { return m_frontRequested; }

    /// Sets the stage and, when this driver shows windows, shows the window in front.
    void present(Stage stage);
    /// Ends the user's part of the update: hides the window, then cancels the running check or
    /// download, declines a pending choice and acknowledges a pending message.
    void dismiss();
    /// The window's close box. It never closes the window itself (the window is only hidden);
    /// while the update is being prepared or installed it does nothing at all.
    bool windowShouldClose();
    /// The download and install buttons: passes install to the framework once.
    void chooseInstall();
    /// Absent progress, as after a failed start.
    void clearProgress();

    // platform::UpdateUserDriver
    void permissionRequest(std::function<void(platform::UpdatePermissionResponse)> reply) override;
    void userInitiatedCheckStarted(Action cancellation) override;
    void updateFound(const platform::UpdateItem& item, const platform::UserUpdateState& state, Reply reply) override;
    void releaseNotesDownloaded() override { }
    void releaseNotesFailedToDownload(const platform::UpdateError&) override { }
    void noUpdateFound(const platform::UpdateError& error, Action acknowledgement) override;
    void updaterError(const platform::UpdateError& error, Action acknowledgement) override;
    void downloadStarted(Action cancellation) override;
    void expectedContentLength(std::uint64_t length) override;
    void dataReceived(std::uint64_t length) override;
    void extractionStarted() override;
    void extractionProgress(double fraction) override;
    void readyToInstallAndRelaunch(Reply reply) override;
    void installing(bool applicationTerminated, Action retryTerminatingApplication) override;
    void installedAndRelaunched(bool relaunched, Action acknowledgement) override;
    void dismissInstallation() override;
    void showUpdateInFocus() override;

private:
    void setProgress(std::optional<double> progress);
    void hideWindow();

    Stage m_stage = Stage::checking;
    std::string m_version;
    std::optional<double> m_progress;
    std::uint64_t m_expected = 0;
    std::uint64_t m_received = 0;
    Action m_cancelAction;
    Reply m_choice;
    Action m_acknowledgement;
    bool m_hasWindow = false;
    bool m_windowShown = false;
    const bool m_showsWindows;
    std::function<void()> m_activateApplication;
    platform::Signal<> m_changed;
    platform::Signal<> m_frontRequested;
};

} // namespace tovalin
