#pragma once

#include "platform/Liveness.h"
#include "platform/MainQueue.h"
#include "platform/MenuBarFramework.h"
#include "platform/WorkerQueue.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::sim {

/// How one activation of an assertion ends.
struct ActivationScript {
    enum class Outcome {
        success,
        failure,
        never,
    };
    enum class Thread {
        main,
        worker,
    };
    Outcome outcome = Outcome::success;
    /// Virtual seconds from the activation request to its completion.
    double delay = 0.05;
    /// Where the completion handler runs. The system answers on its own reply thread, so the
    /// default is a worker thread.
    Thread thread = Thread::worker;
    std::string errorDescription = "The assessment mode could not be entered.";
};

struct MenuBarFrameworkOptions {
    /// Whether the library exists at its path. Absent on most systems, so off by default.
    bool present = false;
    /// Classes the loaded library lacks, classes that are not NSObject subclasses, and selectors
    /// no instance answers: each turns the program away from the framework at a different check.
    std::vector<std::string> missingClasses;
    std::vector<std::string> classesNotNSObject;
    std::vector<std::string> missingSelectors;
    /// The configuration's initialiser gives no object.
    bool configurationInitFails = false;
    /// Every activation ends like this unless a script was queued for it.
    ActivationScript activation;
};

/// Reads the "menuBarFramework" section of a scenario; throws `std::runtime_error` naming the
/// bad field.
MenuBarFrameworkOptions menuBarFrameworkOptionsFromJson(const nlohmann::json& section);

/// The simulated private menu-bar framework.
///
/// Its classes exist once the library has been opened (and only when it is present). An
/// activation completes after the script's delay: on success the assertion becomes active at that
/// moment, then the handler runs on the script's thread. Invalidating an assertion whose
/// activation is still pending makes that activation complete with an error. Sending a message
/// an object does not answer is a programming error and throws `std::logic_error`, as an
/// unrecognised selector would abort the real program.
///
/// Effect on the bar: when several assertions are active at once (the program holds the old one
/// until the new one is in force) the most recently activated one governs; when it ends, the next
/// most recent still active one does. The effect handler hears every change of the governing
/// allow-list on the main thread (absent: no assertion, every item shows).
class SimulatedMenuBarFramework final : public platform::MenuBarFramework {
public:
    using EffectHandler = std::function<void(const std::optional<std::vector<std::string>>& allowedBundleIDs)>;

    SimulatedMenuBarFramework(
        platform::MainQueue& mainQueue, platform::WorkerActivity* workerActivity, MenuBarFrameworkOptions options = {});
    ~SimulatedMenuBarFramework() override;

    // platform::MenuBarFramework
    std::optional<platform::LibraryHandle> openLibrary(std::string_view path, int mode) override;
    std::optional<platform::FrameworkClass> classNamed(std::string_view name) const override;
    bool isSubclassOfNSObject(platform::FrameworkClass cls) const override;
    bool instancesRespondToSelector(platform::FrameworkClass cls, std::string_view selector) const override;
    platform::FrameworkObjectRef alloc(platform::FrameworkClass cls) override;
    platform::FrameworkObjectRef initWithAllowedSystemItems(const platform::FrameworkObjectRef& allocated,
        const std::vector<std::int64_t>& systemItems, const std::vector<std::string>& bundleIdentifiers) override;
    platform::FrameworkObjectRef allocInit(platform::FrameworkClass cls) override;
    void activateWithConfiguration(const platform::FrameworkObjectRef& assertion,
        const platform::FrameworkObjectRef& configuration, CompletionHandler completionHandler) override;
    void invalidate(const platform::FrameworkObjectRef& assertion) override;

    /// A new world: the options replace the old ones, the library is closed again, every
    /// assertion is gone (the bar shows everything) and completions still due are dropped.
    void load(MenuBarFrameworkOptions options);

    // Wiring and driver
    void setEffectHandler(EffectHandler handler);
    /// The next activation ends like `script` (queued scripts are used in order).
    void scriptNextActivation(ActivationScript script);
    void setDefaultActivation(ActivationScript script);

    // Observation
    int openCount() const;
    std::optional<int> lastOpenMode() const;
    int activationCount() const;
    int invalidateCount() const;
    int activeAssertionCount() const;
    /// Activations requested whose completion has not been delivered (including those that never
    /// will be).
    int pendingActivationCount() const;
    std::optional<std::vector<std::string>> governingAllowList() const;
    /// The allowed system items and bundle identifiers of the last initialised configuration.
    std::optional<std::pair<std::vector<std::int64_t>, std::vector<std::string>>> lastConfiguration() const;

private:
    enum class AssertionState {
        created,
        activating,
        active,
        failed,
        invalidated,
    };
    struct AssertionRecord {
        AssertionState state = AssertionState::created;
        std::vector<std::string> allowList;
        std::uint64_t activationOrder = 0;
        /// Lets a record of an ended assertion be dropped once nobody holds the object.
        std::weak_ptr<platform::FrameworkObject> object;
    };
    class ConfigurationObject;
    class AssertionObject;

    std::optional<std::string_view> classNameLocked(platform::FrameworkClass cls) const;
    bool respondsLocked(platform::FrameworkClass cls, std::string_view selector) const;
    std::optional<std::vector<std::string>> governingLocked() const;
    void completeActivation(std::uint64_t assertionID, ActivationScript script, CompletionHandler handler);
    void publishEffect();
    void deliver(
        ActivationScript::Thread thread, CompletionHandler handler, std::optional<platform::FrameworkError> error);

    platform::MainQueue& m_mainQueue;
    platform::WorkerActivity* m_workerActivity;
    mutable std::mutex m_mutex;
    MenuBarFrameworkOptions m_options;
    std::deque<ActivationScript> m_scripts;
    bool m_loaded = false;
    int m_openCount = 0;
    std::optional<int> m_lastOpenMode;
    int m_activationCount = 0;
    int m_invalidateCount = 0;
    int m_pendingActivations = 0;
    /// Counts loads; a completion from an earlier world is dropped.
    std::uint64_t m_world = 0;
    std::uint64_t m_nextAssertionID = 1;
    std::uint64_t m_activationOrder = 0;
    std::map<std::uint64_t, AssertionRecord> m_assertions;
    std::optional<std::pair<std::vector<std::int64_t>, std::vector<std::string>>> m_lastConfiguration;
    EffectHandler m_effect;
    std::optional<std::vector<std::string>> m_publishedEffect;
    std::unique_ptr<platform::WorkerQueue> m_replyQueue;
    platform::Liveness m_liveness;
};

} // namespace tovalin::sim
