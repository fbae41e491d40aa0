#pragma once

#include "platform/NotificationCenter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// How an application appears (AppKit's activation policy).
enum class ActivationPolicy {
    regular,
    accessory,
    prohibited,
};

/// A running application as read at one moment (a value; read it again for fresh state).
struct RunningApplication {
    int processIdentifier = 0;
    /// Absent for processes without a bundle.
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    /// File path of the bundle ("/Applications/X.app"); absent without a bundle.
    std::optional<std::string> bundlePath;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    /// A name for the application's icon (what a view shows); absent when it has none.
    std::optional<std::string> icon;
    /// True in the value carried by a did-terminate notification and afterwards.
    bool isTerminated = false;

    bool operator==(const RunningApplication&) const = default;
};

/// The shared workspace: running applications, the front application, opening URLs, and its
/// own notification centre. Main thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    /// In launch order, this program included.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    virtual std::optional<RunningApplication> runningApplication(int processIdentifier) const = 0;
    /// The application that receives key events; absent when none is active.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    /// The application whose menus fill the menu bar. Usually the front application, but an
    /// accessory application that activates leaves the menu bar to the previous one.
    virtual std::optional<RunningApplication> menuBarOwningApplication() const = 0;
    /// The front application's bundle identifier, and the process of the application that owns
    /// the menu bar: what a folded bar asks at every look at the menus, read without the rest of
    /// the record (absent where the record is, or has no bundle).
    virtual std::optional<std::string> frontmostBundleIdentifier() const = 0;
    virtual std::optional<int> menuBarOwnerProcessIdentifier() const = 0;
    /// This program's own process.
    virtual RunningApplication currentApplication() const = 0;
    /// Activates this program (NSApp.activate(ignoringOtherApps:)).
    virtual void activateCurrentApplication(bool ignoringOtherApps) = 0;
    /// Sets this program's activation policy (an accessory has no Dock icon and no menus).
    virtual void setCurrentActivationPolicy(ActivationPolicy policy) = 0;
    /// Asks this program to quit (NSApp.terminate): its normal terminate path follows.
    virtual void terminateCurrentApplication() = 0;
    /// The icon the file at `path` shows (NSWorkspace.icon(forFile:)): an application bundle's
    /// own icon whether it runs or not, else the generic application icon. Absent when no file
    /// is there (where the real one draws a blank generic icon that shows nothing of the file).
    virtual std::optional<std::string> iconForFile(std::string_view path) const = 0;
    /// Opens a URL with its default handler; false when nothing can open it.
    virtual bool openURL(std::string_view url) = 0;
    /// The workspace's notification centre, where the names below are posted.
    virtual NotificationCenter& notificationCenter() = 0;
};

inline constexpr std::string_view kGenericApplicationIcon = "GenericApplicationIcon";

/// Workspace notifications. Launch, terminate and activate carry the application as a
/// `RunningApplication` in `userInfo[kWorkspaceApplicationKey]`; wake and space changes carry none.
inline constexpr std::string_view kWorkspaceDidLaunchApplication = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr std::string_view kWorkspaceDidTerminateApplication = "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr std::string_view kWorkspaceDidActivateApplication = "NSWorkspaceDidActivateApplicationNotification";
inline constexpr std::string_view kWorkspaceDidWake = "NSWorkspaceDidWakeNotification";
inline constexpr std::string_view kWorkspaceActiveSpaceDidChange = "NSWorkspaceActiveSpaceDidChangeNotification";
inline constexpr std::string_view kWorkspaceApplicationKey = "NSWorkspaceApplicationKey";
/// This program became the active application (posted on the default centre, no object).
inline constexpr std::string_view kApplicationDidBecomeActive = "NSApplicationDidBecomeActiveNotification";

/// The application carried by a workspace notification, absent when the user info has none
/// (or holds something else under the key).
std::optional<RunningApplication> applicationFromNotification(const Notification& notification);

} // namespace tovalin::platform
