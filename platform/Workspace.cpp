/*
 * Reads the application record out of a notification's type-erased user info.
 */
#include "platform/Workspace.h"

#include <any>

namespace tovalin::platform {

std::optional<RunningApplication> applicationFromNotification(const Notification& notification)
{
    auto it = notification.userInfo.find(std::string(kWorkspaceApplicationKey));
    if (it == notification.userInfo.end())
        return std::nullopt;
    // Given a pointer, any_cast returns null on a type mismatch instead of throwing.
    if (const auto* app = std::any_cast<RunningApplication>(&it->second))
        return *app;
    return std::nullopt;
}

} // namespace tovalin::platform
