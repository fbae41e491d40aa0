/*
 * Wraps the framework's assertion object together with the configuration it is activated with. The
 * factory looks both classes up by name, builds the two objects and gives back null at the first
 * step that fails. Activation hands the pair to the framework and carries the answer back to the
 * main thread. The wrapper holds both objects until its destruction, which sends an invalidate,
 * while a pending activation holds only weak references to them.
 */
#include "model/SystemVisibilityAssertion.h"

#include "app/Diag.h"

namespace tovalin {

using platform::FrameworkObjectRef;

namespace {

std::optional<platform::FrameworkClass> objectClassNamed(platform::MenuBarFramework& framework, std::string_view name)
{
    auto cls = framework.classNamed(name);
    // The lookup result is tested first, because the subclass check dereferences it.
    if (!cls || !framework.isSubclassOfNSObject(*cls))
        return std::nullopt;
    return cls;
}

} // namespace

std::shared_ptr<SystemVisibilityAssertion> SystemVisibilityAssertion::make(
    platform::MenuBarFramework& framework, platform::MainQueue& mainQueue, const std::vector<std::string>& ids)
{
    auto configurationClass = objectClassNamed(framework, platform::kAssessmentConfigurationClass);
    if (!configurationClass)
        return nullptr;
    auto assertionClass = objectClassNamed(framework, platform::kAssessmentAssertionClass);
    if (!assertionClass)
        return nullptr;
    FrameworkObjectRef allocated = framework.alloc(*configurationClass);
    if (!allocated)
        return nullptr;
    // Every system item (0 … 63) stays allowed; only applications' items are restricted.
    std::vector<std::int64_t> systemItems(64);
    for (std::int64_t i = 0; i < 64; ++i)
        systemItems[static_cast<size_t>(i)] = i;
    FrameworkObjectRef configuration = framework.initWithAllowedSystemItems(allocated, systemItems, ids);
    if (!configuration)
        return nullptr;
    FrameworkObjectRef assertion = framework.allocInit(*assertionClass);
    if (!assertion)
        return nullptr;
    // Shared ownership is required: activate relies on weak_from_this, which gives an empty
    // pointer for an object no shared_ptr owns.
    return std::make_shared<SystemVisibilityAssertion>(
        framework, mainQueue, std::move(assertion), std::move(configuration));
}

SystemVisibilityAssertion::SystemVisibilityAssertion(platform::MenuBarFramework& framework,
    platform::MainQueue& mainQueue, FrameworkObjectRef assertion, FrameworkObjectRef configuration)
    : m_framework(framework)
    , m_mainQueue(mainQueue)
    , m_assertion(std::move(assertion))
    , m_configuration(std::move(configuration))
{
}

SystemVisibilityAssertion::~SystemVisibilityAssertion()
{
    m_framework.invalidate(m_assertion);
}

void SystemVisibilityAssertion::activate(std::function<void(bool success)> completion)
{
    // Weak, so a pending activation does not put off the destructor and the invalidate it sends.
    std::weak_ptr<SystemVisibilityAssertion> weakSelf = weak_from_this();
    std::weak_ptr<platform::FrameworkObject> weakAssertion = m_assertion;
    // Captured by reference instead of through the wrapper, so both must outlive a pending
    // activation.
    platform::MenuBarFramework& framework = m_framework;
    platform::MainQueue& mainQueue = m_mainQueue;
    m_framework.activateWithConfiguration(m_assertion, m_configuration,
        [weakSelf, weakAssertion, &framework, &mainQueue, completion = std::move(completion)](
            std::optional<platform::FrameworkError> error) {
            const bool success = !error.has_value();
            mainQueue.runOnMain([weakSelf, weakAssertion, &framework, completion, success] {
                if (auto self = weakSelf.lock()) {
                    MenuBarLog::log(std::string("native activation completed success=") + (success ? "true" : "false"));
                    if (completion)
                        completion(success);
                } else if (auto assertion = weakAssertion.lock()) {
                    // The wrapper went away during the activation but its framework object still
                    // lives. It is invalidated again, since the activation may have taken effect
                    // after the destructor's call; the completion is not called.
                    framework.invalidate(assertion);
                }
            });
        });
}

void SystemVisibilityAssertion::invalidate()
{
    m_framework.invalidate(m_assertion);
}

} // namespace tovalin
