#include "app/BarCommands.h"

#include "app/Environment.h"

namespace tovalin {

namespace {

/// Holds the provider for one environment, so nothing outlives a test's environment.
class BarCommandsProvider {
public:
    explicit BarCommandsProvider(Environment&) { }
    std::function<BarCommands*()> provider;
};

} // namespace

BarCommands* BarCommands::of(Environment& env)
{
    auto& slot = env.shared<BarCommandsProvider>();
    return slot.provider ? slot.provider() : nullptr;
}

void BarCommands::provide(Environment& env, std::function<BarCommands*()> provider)
{
    env.shared<BarCommandsProvider>().provider = std::move(provider);
}

} // namespace tovalin
