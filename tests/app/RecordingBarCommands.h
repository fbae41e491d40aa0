#pragma once

#include "app/BarCommands.h"
#include "app/Environment.h"
#include "app/LogNumber.h"

#include <memory>
#include <string>
#include <vector>

namespace tovalin::testing {

/// Stands in for the status bar controller: records each command, and whether it arrived on the
/// main thread, as "toggleBar(deep: true)", "collapseBar(reason: app-intent)", ...
class RecordingBarCommands final : public BarCommands {
public:
    explicit RecordingBarCommands(Environment& env)
        : m_env(env)
    {
        // Not owned: the fixture keeps the recorder.
        env.install<BarCommands>(std::shared_ptr<BarCommands>(this, [](BarCommands*) {}));
    }
    ~RecordingBarCommands() override { m_env.uninstall<BarCommands>(); }

    void toggleBar(bool deep) override { record(std::string("toggleBar(deep: ") + boolText(deep) + ")"); }
    void expandBar(bool deep, bool userInitiated) override
    {
        record(std::string("expandBar(deep: ") + boolText(deep) + ", userInitiated: " + boolText(userInitiated) + ")");
    }
    void collapseBar(std::string_view reason) override { record("collapseBar(reason: " + std::string(reason) + ")"); }
    void showOnboardingRefusal(std::optional<std::string_view> refusedCollapse) override
    {
        record("showOnboardingRefusal(" + std::string(refusedCollapse.value_or("")) + ")");
    }

    std::vector<std::string> calls;
    bool allOnMain = true;

private:
    void record(std::string call)
    {
        allOnMain = allOnMain && m_env.mainQueue().isMainThread();
        calls.push_back(std::move(call));
    }

    Environment& m_env;
};

} // namespace tovalin::testing
