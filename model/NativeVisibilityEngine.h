#pragma once

#include "model/VisibilityAssertionSession.h"
#include "platform/MenuBarFramework.h"
#include "platform/Published.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovalin {

class Environment;

/// The bridge to the system's assertion that shows only an allow-list of applications' status
/// items. Where the framework is missing the program uses its own separators instead; after one
/// failed or timed-out activation the engine stays unavailable for the rest of the run.
class NativeVisibilityEngine : public std::enable_shared_from_this<NativeVisibilityEngine> {
public:
    static constexpr double kActivationTimeout = 5.0;
    /// The program's own identifier when the main bundle has none.
    static constexpr std::string_view kFallbackBundleID = "com.zellaklabs.tovalin";

    explicit NativeVisibilityEngine(Environment& env);
    static NativeVisibilityEngine& shared();

    /// Whether collapse requests can be served now; worked out afresh on every read and safe to
    /// read from any thread.
    bool isAvailable() const;
    const platform::Published<bool>& failedForSession() const { return m_failedForSession; }

    /// Shows only the listed applications' items (plus the own and the always-on system items).
    /// `completion` runs on the main thread: true once the assertion is active. Any thread.
    void collapse(std::vector<std::string> allowedBundleIds, std::function<void(bool)> completion = {});
    /// Releases every assertion so all items show again. Any thread.
    void expand();
    /// The next collapse asks the system afresh, even for the same allow-list, while the one in
    /// force stays until the new one is active. Any thread.
    void renewOnNextCollapse();

    /// The session, once made (tests look at its state).
    const VisibilityAssertionSession* session() const { return m_session.get(); }

private:
    VisibilityAssertionSession& ensureSession();
    /// Runs `step` of the session on the main thread: at once there, else posted to it (and
    /// dropped once the engine is gone).
    void onMainThread(void (VisibilityAssertionSession::*step)());
    void reportFailure();

    Environment& m_env;
    platform::MenuBarFramework& m_framework;
    platform::Published<bool> m_failedForSession{false};
    std::atomic<bool> m_failed{false};
    std::optional<platform::LibraryHandle> m_frameworkHandle;
    std::shared_ptr<VisibilityAssertionSession> m_session;
};

} // namespace tovalin
