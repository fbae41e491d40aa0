#pragma once

#include "model/VisibilityAssertionHandle.h"
#include "platform/MainQueue.h"
#include "platform/MenuBarFramework.h"

#include <memory>
#include <string>
#include <vector>

namespace tovalin {

/// The one concrete assertion: the framework's assertion object and its configuration.
/// Destroying it sends "invalidate", so a dropped assertion never keeps items hidden.
class SystemVisibilityAssertion final : public VisibilityAssertionHandle,
                                        public std::enable_shared_from_this<SystemVisibilityAssertion> {
public:
    /// The factory: absent when a class is missing or not an object class, or when allocation
    /// or initialisation gives nothing.
    static std::shared_ptr<SystemVisibilityAssertion> make(
        platform::MenuBarFramework& framework, platform::MainQueue& mainQueue, const std::vector<std::string>& ids);

    SystemVisibilityAssertion(platform::MenuBarFramework& framework, platform::MainQueue& mainQueue,
        platform::FrameworkObjectRef assertion, platform::FrameworkObjectRef configuration);
    ~SystemVisibilityAssertion() override;

    void activate(std::function<void(bool success)> completion) override;
    void invalidate() override;

private:
    platform::MenuBarFramework& m_framework;
    platform::MainQueue& m_mainQueue;
    platform::FrameworkObjectRef m_assertion;
    platform::FrameworkObjectRef m_configuration;
};

} // namespace tovalin
