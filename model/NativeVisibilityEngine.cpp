/*
 * Turns a collapse request into an allow-list for the system's assertion, through one session made
 * on first need and kept. Calls from other threads are posted to the main queue first, so the
 * steps on the session run there. The session gets three callbacks: one makes an assertion, one
 * starts a cancellable timeout, one reports failure. A reported failure sets a flag that the
 * availability check reads first, so later collapse requests are answered false before they reach
 * the session.
 */
#include "model/NativeVisibilityEngine.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "model/SystemVisibilityAssertion.h"

namespace tovalin {

NativeVisibilityEngine::NativeVisibilityEngine(Environment& env)
    : m_env(env)
    , m_framework(env.menuBarFramework())
    , m_frameworkHandle(
          m_framework.openLibrary(platform::kMenuBarFrameworkPath, platform::kLoadNow | platform::kLoadLocal))
{
    // The string table words six explanations differently while the engine hides items.
    LocalizationManager::shared().setNativeAvailabilityQuery(
        [&env] { return env.has<NativeVisibilityEngine>() && env.shared<NativeVisibilityEngine>().isAvailable(); });
}

NativeVisibilityEngine& NativeVisibilityEngine::shared()
{
    return Environment::current().shared<NativeVisibilityEngine>();
}

// Classes and selectors are looked up by name at run time, so a framework that lacks one of them
// makes the engine unavailable before any call depends on it.
bool NativeVisibilityEngine::isAvailable() const
{
    if (m_failed.load() || !m_frameworkHandle)
        return false;
    auto configuration = m_framework.classNamed(platform::kAssessmentConfigurationClass);
    if (!configuration)
        return false;
    auto assertion = m_framework.classNamed(platform::kAssessmentAssertionClass);
    if (!assertion)
        return false;
    return m_framework.instancesRespondToSelector(*configuration, platform::kInitWithAllowedItemsSelector)
        && m_framework.instancesRespondToSelector(*assertion, platform::kActivateSelector)
        && m_framework.instancesRespondToSelector(*assertion, platform::kInvalidateSelector);
}

void NativeVisibilityEngine::collapse(std::vector<std::string> allowedBundleIds, std::function<void(bool)> completion)
{
    auto& mainQueue = m_env.mainQueue();
    if (!mainQueue.isMainThread()) {
        // The queued block holds only a weak reference, so it does not keep the engine alive; if
        // the engine is gone when it runs, the request is dropped and `completion` is not called.
        std::weak_ptr<NativeVisibilityEngine> weak = weak_from_this();
        mainQueue.async([weak, ids = std::move(allowedBundleIds), completion = std::move(completion)]() mutable {
            if (auto self = weak.lock())
                self->collapse(std::move(ids), std::move(completion));
        });
        return;
    }
    if (!isAvailable()) {
        if (completion)
            completion(false);
        return;
    }
    std::vector<std::string> request;
    // Three extra places: the own identifier and the two always-on system items, so four allowed
    // identifiers give a request of seven. Duplicates are not removed here.
    request.reserve(allowedBundleIds.size() + 3);
    request.push_back(m_env.system().mainBundleIdentifier().value_or(std::string(kFallbackBundleID)));
    request.insert(request.end(), allowedBundleIds.begin(), allowedBundleIds.end());
    for (auto id : MenuBarVisibilityPolicy::alwaysOnSystemBundleIDs)
        request.emplace_back(id);
    ensureSession().collapse(request, std::move(completion));
}

// Not gated on `isAvailable`, so a release still reaches the session after a failure has been
// recorded.
void NativeVisibilityEngine::expand()
{
    onMainThread(&VisibilityAssertionSession::expand);
}

void NativeVisibilityEngine::renewOnNextCollapse()
{
    onMainThread(&VisibilityAssertionSession::renewOnNextCollapse);
}

void NativeVisibilityEngine::onMainThread(void (VisibilityAssertionSession::*step)())
{
    auto& mainQueue = m_env.mainQueue();
    if (!mainQueue.isMainThread()) {
        std::weak_ptr<NativeVisibilityEngine> weak = weak_from_this();
        mainQueue.async([weak, step] {
            if (auto self = weak.lock())
                self->onMainThread(step);
        });
        return;
    }
    (ensureSession().*step)();
}

VisibilityAssertionSession& NativeVisibilityEngine::ensureSession()
{
    if (!m_session) {
        // The engine owns the session, so a strong reference in the failure callback would be a
        // cycle that frees neither. `weak_from_this` needs the engine to be held by a
        // `shared_ptr`; otherwise the callback would find nothing to report to.
        std::weak_ptr<NativeVisibilityEngine> weak = weak_from_this();
        auto& framework = m_framework;
        auto& mainQueue = m_env.mainQueue();
        m_session = VisibilityAssertionSession::create(
            [&framework, &mainQueue](
                const std::vector<std::string>& ids) -> std::shared_ptr<VisibilityAssertionHandle> {
                return SystemVisibilityAssertion::make(framework, mainQueue, ids);
            },
            [&mainQueue](std::function<void()> action) -> std::function<void()> {
                auto item = mainQueue.asyncAfter(kActivationTimeout, std::move(action));
                return [item] { item.cancel(); };
            },
            [weak] {
                if (auto self = weak.lock())
                    self->reportFailure();
            });
    }
    return *m_session;
}

void NativeVisibilityEngine::reportFailure()
{
    MenuBarLog::log("native activation failed or timed out; restrictions released");
    // Set before the published value and the notification, so an observer that asks `isAvailable`
    // in response already gets false.
    m_failed.store(true);
    m_failedForSession.set(true);
    postNotification(NotificationNames::nativeVisibilityAvailabilityDidChange);
}

} // namespace tovalin
