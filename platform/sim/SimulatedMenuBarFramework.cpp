/*
 * Stands in for a dynamically loaded menu bar framework: the library is opened, its two classes
 * are looked up, objects are allocated and initialised, and an assertion is activated with a
 * configuration. Activation is decided at once but completed by a delayed main-queue task, which
 * updates the assertion's record, publishes the resulting allow list and then replies to the
 * caller. Records are keyed by assertion ID and guarded by one mutex, and caller-supplied handlers
 * run with it released. Loading new options starts a new world, in which unfinished activations of
 * the old one are dropped.
 */
#include "platform/sim/SimulatedMenuBarFramework.h"

#include <algorithm>
#include <stdexcept>

namespace tovalin::sim {

using namespace tovalin::platform;

namespace {

constexpr FrameworkClass kConfigurationClass{1};
constexpr FrameworkClass kAssertionClass{2};
constexpr std::uint64_t kLibraryHandle = 0x4D42;
constexpr std::string_view kErrorDomain = "MBAssessmentModeErrorDomain";

bool contains(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Call sites hold m_mutex; their lock guard releases it as the exception unwinds.
[[noreturn]] void unrecognizedSelector(std::string_view selector)
{
    throw std::logic_error("unrecognized selector sent to instance: " + std::string(selector));
}

} // namespace

// Starts blank from alloc() and is filled by an init call. The flag lets a second init be refused
// and an uninitialised configuration be reported at activation.
class SimulatedMenuBarFramework::ConfigurationObject final : public FrameworkObject {
public:
    bool initialized = false;
    std::vector<std::int64_t> systemItems;
    std::vector<std::string> bundleIdentifiers;
};

// Carries only its ID; state and allow list live in m_assertions. Dropping the last reference
// therefore does not end an active assertion, only invalidate() or load() does.
class SimulatedMenuBarFramework::AssertionObject final : public FrameworkObject {
public:
    explicit AssertionObject(std::uint64_t assertionID)
        : id(assertionID)
    {
    }
    const std::uint64_t id;
};

SimulatedMenuBarFramework::SimulatedMenuBarFramework(
    MainQueue& mainQueue, WorkerActivity* workerActivity, MenuBarFrameworkOptions options)
    : m_mainQueue(mainQueue)
    , m_workerActivity(workerActivity)
    , m_options(std::move(options))
{
}

SimulatedMenuBarFramework::~SimulatedMenuBarFramework() = default;

void SimulatedMenuBarFramework::load(MenuBarFrameworkOptions options)
{
    {
        std::lock_guard lock(m_mutex);
        m_options = std::move(options);
        // Tasks scheduled earlier compare their saved world with this one and return, so their
        // completion handlers never run. Without that they would also take the reset pending count
        // below zero.
        ++m_world;
        m_scripts.clear();
        m_loaded = false;
        m_openCount = 0;
        m_lastOpenMode.reset();
        m_activationCount = 0;
        m_invalidateCount = 0;
        m_pendingActivations = 0;
        // m_nextAssertionID is not reset, so an assertion from the old world cannot share an ID
        // with a new one.
        m_assertions.clear();
        m_lastConfiguration.reset();
    }
    // The published effect was kept above for this comparison: if an allow list was in force, the
    // handler now hears that there is none.
    publishEffect();
}

std::optional<LibraryHandle> SimulatedMenuBarFramework::openLibrary(std::string_view path, int mode)
{
    std::lock_guard lock(m_mutex);
    // Count and mode are recorded before the checks, so failed attempts show up too.
    ++m_openCount;
    m_lastOpenMode = mode;
    if (!m_options.present || path != kMenuBarFrameworkPath)
        return std::nullopt;
    m_loaded = true;
    return LibraryHandle{kLibraryHandle};
}

// The caller must hold m_mutex. Class lookups, allocation and selector checks all pass through
// here, so an unopened library or an entry in missingClasses hides the class from every one of
// them.
std::optional<std::string_view> SimulatedMenuBarFramework::classNameLocked(FrameworkClass cls) const
{
    if (!m_loaded)
        return std::nullopt;
    std::string_view name;
    if (cls == kConfigurationClass)
        name = kAssessmentConfigurationClass;
    else if (cls == kAssertionClass)
        name = kAssessmentAssertionClass;
    else
        return std::nullopt;
    if (contains(m_options.missingClasses, name))
        return std::nullopt;
    return name;
}

std::optional<FrameworkClass> SimulatedMenuBarFramework::classNamed(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    for (const auto cls : {kConfigurationClass, kAssertionClass}) {
        // An empty optional equals no name, so a hidden class simply fails to match.
        if (classNameLocked(cls) == name)
            return cls;
    }
    return std::nullopt;
}

bool SimulatedMenuBarFramework::isSubclassOfNSObject(FrameworkClass cls) const
{
    std::lock_guard lock(m_mutex);
    const auto name = classNameLocked(cls);
    return name && !contains(m_options.classesNotNSObject, *name);
}

// The caller must hold m_mutex. missingSelectors goes by selector name alone, so an entry "init"
// removes it from both classes.
bool SimulatedMenuBarFramework::respondsLocked(FrameworkClass cls, std::string_view selector) const
{
    if (!classNameLocked(cls) || contains(m_options.missingSelectors, selector))
        return false;
    if (selector == "init")
        return true;
    if (cls == kConfigurationClass)
        return selector == kInitWithAllowedItemsSelector;
    return selector == kActivateSelector || selector == kInvalidateSelector;
}

bool SimulatedMenuBarFramework::instancesRespondToSelector(FrameworkClass cls, std::string_view selector) const
{
    std::lock_guard lock(m_mutex);
    return respondsLocked(cls, selector);
}

FrameworkObjectRef SimulatedMenuBarFramework::alloc(FrameworkClass cls)
{
    std::lock_guard lock(m_mutex);
    if (!classNameLocked(cls))
        return nullptr;
    if (cls == kConfigurationClass)
        return std::make_shared<ConfigurationObject>();
    // Drops records whose object is gone and which nothing depends on any more. Activating and
    // active records stay even without an object, because a pending completion or the current
    // effect still needs them.
    std::erase_if(m_assertions, [](const auto& entry) {
        const auto state = entry.second.state;
        return (state == AssertionState::created || state == AssertionState::failed
                   || state == AssertionState::invalidated)
            && entry.second.object.expired();
    });
    const auto id = m_nextAssertionID++;
    auto object = std::make_shared<AssertionObject>(id);
    AssertionRecord record;
    record.object = object;
    m_assertions.emplace(id, std::move(record));
    return object;
}

FrameworkObjectRef SimulatedMenuBarFramework::initWithAllowedSystemItems(const FrameworkObjectRef& allocated,
    const std::vector<std::int64_t>& systemItems, const std::vector<std::string>& bundleIdentifiers)
{
    auto configuration = std::dynamic_pointer_cast<ConfigurationObject>(allocated);
    std::lock_guard lock(m_mutex);
    // A null reference or an object of the wrong class fails the cast and is treated like a
    // missing selector.
    if (!configuration || !respondsLocked(kConfigurationClass, kInitWithAllowedItemsSelector))
        unrecognizedSelector(kInitWithAllowedItemsSelector);
    if (configuration->initialized)
        throw std::logic_error("configuration initialised twice");
    // Returns before anything is stored: the object stays uninitialised and lastConfiguration()
    // keeps its earlier value.
    if (m_options.configurationInitFails)
        return nullptr;
    configuration->initialized = true;
    configuration->systemItems = systemItems;
    configuration->bundleIdentifiers = bundleIdentifiers;
    m_lastConfiguration.emplace(systemItems, bundleIdentifiers);
    return configuration;
}

FrameworkObjectRef SimulatedMenuBarFramework::allocInit(FrameworkClass cls)
{
    auto object = alloc(cls);
    // A configuration made this way is valid with both lists empty. Activating it puts an empty
    // allow list in force, which differs from having none.
    if (auto configuration = std::dynamic_pointer_cast<ConfigurationObject>(object))
        configuration->initialized = true;
    return object;
}

// Picks the script and checks the arguments under the lock, then leaves the result to a task
// posted with the script's delay. A wrong assertion object or a missing selector throws instead of
// reaching the completion handler.
void SimulatedMenuBarFramework::activateWithConfiguration(
    const FrameworkObjectRef& assertion, const FrameworkObjectRef& configuration, CompletionHandler completionHandler)
{
    auto* target = dynamic_cast<AssertionObject*>(assertion.get());
    const auto* config = dynamic_cast<const ConfigurationObject*>(configuration.get());
    ActivationScript script;
    std::uint64_t world = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!target || !respondsLocked(kAssertionClass, kActivateSelector))
            unrecognizedSelector(kActivateSelector);
        world = m_world;
        ++m_activationCount;
        // Queued scripts are used up one per activation, in order, even by an activation that is
        // about to be refused. With two queued, the third activation gets the default.
        if (!m_scripts.empty()) {
            script = m_scripts.front();
            m_scripts.pop_front();
        } else {
            script = m_options.activation;
        }
        auto& record = m_assertions[target->id];
        // Overrides only the outcome and text, so the refusal keeps the script's delay and thread,
        // and is reported even if the script said never. The record stays in the created state, so
        // a later attempt with a valid configuration can work.
        if (!config || !config->initialized) {
            script.outcome = ActivationScript::Outcome::failure;
            script.errorDescription = "The configuration is not valid.";
        } else if (record.state != AssertionState::created) {
            script.outcome = ActivationScript::Outcome::failure;
            script.errorDescription = "The assertion was already activated.";
        } else {
            record.state = AssertionState::activating;
            record.allowList = config->bundleIdentifiers;
        }
        ++m_pendingActivations;
    }
    // Such an activation stays in the activating state unless invalidated, and counts as pending
    // until load().
    if (script.outcome == ActivationScript::Outcome::never)
        return;
    const auto id = target->id;
    // Captures the ID rather than the object, so the caller may release the assertion while the
    // activation is pending.
    m_mainQueue.asyncAfter(script.delay,
        [this, alive = m_liveness.token(), world, id, script, handler = std::move(completionHandler)]() mutable {
            // Must come first: the simulation may be gone by now, and even locking m_mutex would
            // touch it.
            if (!alive.alive())
                return;
            {
                std::lock_guard lock(m_mutex);
                if (world != m_world)
                    return;
            }
            completeActivation(id, std::move(script), std::move(handler));
        });
}

void SimulatedMenuBarFramework::completeActivation(
    std::uint64_t assertionID, ActivationScript script, CompletionHandler handler)
{
    std::optional<FrameworkError> error;
    {
        std::lock_guard lock(m_mutex);
        --m_pendingActivations;
        const auto it = m_assertions.find(assertionID);
        // The assertion was invalidated while waiting, or this request was refused and never moved
        // it to activating. A refusal keeps its own description; otherwise the invalidation text
        // is used. Code 1 is left for scripted failures of an activation that had started.
        if (it == m_assertions.end() || it->second.state != AssertionState::activating) {
            error = FrameworkError{std::string(kErrorDomain), 2,
                script.outcome == ActivationScript::Outcome::failure
                    ? script.errorDescription
                    : "The assertion was invalidated before it became active."};
        } else if (script.outcome == ActivationScript::Outcome::success) {
            it->second.state = AssertionState::active;
            // Numbered on completion, not on request: if A is activated before B but has the
            // longer delay, B gets 1 and A gets 2, so A governs.
            it->second.activationOrder = ++m_activationOrder;
        } else {
            it->second.state = AssertionState::failed;
            error = FrameworkError{std::string(kErrorDomain), 1, script.errorDescription};
        }
    }
    // Both calls take m_mutex themselves or run caller code, so the lock is released first. The
    // new effect is published before the reply goes out.
    publishEffect();
    deliver(script.thread, std::move(handler), std::move(error));
}

void SimulatedMenuBarFramework::deliver(
    ActivationScript::Thread thread, CompletionHandler handler, std::optional<FrameworkError> error)
{
    if (!handler)
        return;
    // Already on the main queue here, because completeActivation runs as one of its tasks, so a
    // direct call is enough.
    if (thread == ActivationScript::Thread::main) {
        handler(std::move(error));
        return;
    }
    std::lock_guard lock(m_mutex);
    // The reply queue is created on first need, under the lock, and then reused.
    if (!m_replyQueue)
        m_replyQueue = std::make_unique<WorkerQueue>("sim.menubar-framework.reply", m_workerActivity);
    m_replyQueue->async(
        [handler = std::move(handler), error = std::move(error)]() mutable { handler(std::move(error)); });
}

void SimulatedMenuBarFramework::invalidate(const FrameworkObjectRef& assertion)
{
    const auto* target = dynamic_cast<const AssertionObject*>(assertion.get());
    {
        std::lock_guard lock(m_mutex);
        if (!target || !respondsLocked(kAssertionClass, kInvalidateSelector))
            unrecognizedSelector(kInvalidateSelector);
        ++m_invalidateCount;
        // Applies from any state. A pending activation is not cancelled; its task later finds the
        // changed state and replies with an error.
        m_assertions[target->id].state = AssertionState::invalidated;
    }
    publishEffect();
}

// The caller must hold m_mutex. The active assertion with the highest activation order wins: with
// orders 3 and 5 active, 5 governs, and invalidating it hands control back to 3. No active
// assertion gives std::nullopt.
std::optional<std::vector<std::string>> SimulatedMenuBarFramework::governingLocked() const
{
    const AssertionRecord* newest = nullptr;
    for (const auto& [id, record] : m_assertions) {
        if (record.state == AssertionState::active && (!newest || record.activationOrder > newest->activationOrder))
            newest = &record;
    }
    if (!newest)
        return std::nullopt;
    return newest->allowList;
}

void SimulatedMenuBarFramework::publishEffect()
{
    EffectHandler handler;
    std::optional<std::vector<std::string>> effect;
    {
        std::lock_guard lock(m_mutex);
        effect = governingLocked();
        // Only changes are announced, so a second assertion with an identical allow list causes no
        // call.
        if (effect == m_publishedEffect)
            return;
        m_publishedEffect = effect;
        // Copied so that it can run after the lock is released and call back into this object.
        handler = m_effect;
    }
    if (handler)
        m_mainQueue.runOnMain([handler, effect] { handler(effect); });
}

void SimulatedMenuBarFramework::setEffectHandler(EffectHandler handler)
{
    std::optional<std::vector<std::string>> effect;
    {
        std::lock_guard lock(m_mutex);
        m_effect = std::move(handler);
        effect = m_publishedEffect;
        // The parameter was moved from above, so it is refilled with a copy to call outside the
        // lock. A new handler hears the current effect at once, on the calling thread, even when
        // there is none; an empty handler just clears the old one.
        handler = m_effect;
    }
    if (handler)
        handler(effect);
}

void SimulatedMenuBarFramework::scriptNextActivation(ActivationScript script)
{
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

void SimulatedMenuBarFramework::setDefaultActivation(ActivationScript script)
{
    std::lock_guard lock(m_mutex);
    // Queued scripts still go first, and activations already requested keep the script they
    // copied.
    m_options.activation = std::move(script);
}

int SimulatedMenuBarFramework::openCount() const
{
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

std::optional<int> SimulatedMenuBarFramework::lastOpenMode() const
{
    std::lock_guard lock(m_mutex);
    return m_lastOpenMode;
}

int SimulatedMenuBarFramework::activationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_activationCount;
}

int SimulatedMenuBarFramework::invalidateCount() const
{
    std::lock_guard lock(m_mutex);
    return m_invalidateCount;
}

// Counts every active assertion, although only the newest one governs.
int SimulatedMenuBarFramework::activeAssertionCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_assertions.begin(), m_assertions.end(),
        [](const auto& entry) { return entry.second.state == AssertionState::active; }));
}

// Includes activations scripted never to complete and invalidated ones whose task has not run yet.
int SimulatedMenuBarFramework::pendingActivationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pendingActivations;
}

// Worked out from the records on each call, not taken from the last published effect.
std::optional<std::vector<std::string>> SimulatedMenuBarFramework::governingAllowList() const
{
    std::lock_guard lock(m_mutex);
    return governingLocked();
}

// Holds the arguments of the latest successful initWithAllowedSystemItems; allocInit() does not
// change it, and load() clears it.
std::optional<std::pair<std::vector<std::int64_t>, std::vector<std::string>>>
SimulatedMenuBarFramework::lastConfiguration() const
{
    std::lock_guard lock(m_mutex);
    return m_lastConfiguration;
}

} // namespace tovalin::sim
