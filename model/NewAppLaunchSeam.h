#pragma once

#include "app/Environment.h"

#include <optional>
#include <string>

namespace tovalin {

/// How a launched application runs, from its activation policy.
enum class NewAppActivationKind {
    accessory,
    regular,
    /// The prohibited policy (background-only processes).
    other,
};

/// What the inventory asks of the new-application notice centre: it hands over every launch
/// before it rescans. The centre implements this and installs itself in the environment
/// (`env.install<NewAppLaunchSeam>(center)`); until then this do-nothing default stands in and
/// no launch is announced (the next scan still records the application as known and seen).
/// Main thread.
class NewAppLaunchSeam {
public:
    explicit NewAppLaunchSeam(Environment&) { }
    virtual ~NewAppLaunchSeam() = default;
    NewAppLaunchSeam(const NewAppLaunchSeam&) = delete;
    NewAppLaunchSeam& operator=(const NewAppLaunchSeam&) = delete;

    /// The installed notice centre, or the default.
    static NewAppLaunchSeam& shared() { return Environment::current().shared<NewAppLaunchSeam>(); }

    /// One launched application, each part absent when the application does not give it. The
    /// centre decides whether to announce it and settles it through
    /// `StatusItemManager::markLaunchNoticeSeen`.
    virtual void noteLaunch(std::optional<std::string> /*bundleID*/, std::optional<std::string> /*name*/,
        NewAppActivationKind /*kind*/, std::optional<std::string> /*bundlePath*/)
    {
    }

protected:
    NewAppLaunchSeam() = default;
};

} // namespace tovalin
