#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tovalin::platform {

/// What the user chose about a found or ready update.
enum class UpdateChoice {
    install,
    dismiss,
};

/// The program's answer to the framework's permission request.
struct UpdatePermissionResponse {
    bool automaticUpdateChecks = false;
    bool sendSystemProfile = false;
};

/// A found update as the feed describes it.
struct UpdateItem {
    std::string displayVersion;
    std::string buildVersion;
    /// The feed entry only points at a web page: there is nothing to install.
    bool informationOnly = false;
};

/// How far the framework already got with a found update.
struct UserUpdateState {
    bool downloaded = false;
    bool userInitiated = true;
};

struct UpdateError {
    long code = 0;
    std::string description;
};

/// The user interface of an update, supplied by the program. The framework calls every member on
/// the main thread; each reply, cancellation and acknowledgement may be called once, from any
/// thread, and later calls of the same one are ignored.
class UpdateUserDriver {
public:
    using Reply = std::function<void(UpdateChoice)>;
    using Action = std::function<void()>;

    virtual ~UpdateUserDriver() = default;

    virtual void permissionRequest(std::function<void(UpdatePermissionResponse)> reply) = 0;
    virtual void userInitiatedCheckStarted(Action cancellation) = 0;
    virtual void updateFound(const UpdateItem& item, const UserUpdateState& state, Reply reply) = 0;
    virtual void releaseNotesDownloaded() = 0;
    virtual void releaseNotesFailedToDownload(const UpdateError& error) = 0;
    virtual void noUpdateFound(const UpdateError& error, Action acknowledgement) = 0;
    virtual void updaterError(const UpdateError& error, Action acknowledgement) = 0;
    virtual void downloadStarted(Action cancellation) = 0;
    virtual void expectedContentLength(std::uint64_t length) = 0;
    virtual void dataReceived(std::uint64_t length) = 0;
    virtual void extractionStarted() = 0;
    virtual void extractionProgress(double fraction) = 0;
    virtual void readyToInstallAndRelaunch(Reply reply) = 0;
    virtual void installing(bool applicationTerminated, Action retryTerminatingApplication) = 0;
    virtual void installedAndRelaunched(bool relaunched, Action acknowledgement) = 0;
    /// The update session is over: hide the update's interface without calling any stored reply.
    virtual void dismissInstallation() = 0;
    /// The user asked to check while an update session runs: bring its interface forward.
    virtual void showUpdateInFocus() = 0;
};

} // namespace tovalin::platform
