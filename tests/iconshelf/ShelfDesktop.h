#pragma once

#include "iconshelf/MenuBarAccessModel.h"
#include "tests/support/DesktopFixture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::testing {

/// The plain machine (a clock, "Files" in front, accessory applications A, B, C with one item
/// each) plus whatever a test adds, and the shelf's model over it.
class ShelfDesktop : public DesktopFixture {
protected:
    static sim::ItemSetup item(std::string autosaveName, std::optional<std::string> title = std::nullopt)
    {
        sim::ItemSetup setup;
        setup.autosaveName = std::move(autosaveName);
        setup.width = 8;
        setup.accessibility.title = std::move(title);
        return setup;
    }

    static sim::AppSetup app(std::string bundleID, std::string name, std::vector<sim::ItemSetup> items)
    {
        sim::AppSetup setup;
        setup.bundlePath = "/Applications/" + name + ".app";
        setup.bundleIdentifier = std::move(bundleID);
        setup.name = std::move(name);
        setup.activationPolicy = platform::ActivationPolicy::accessory;
        setup.items = std::move(items);
        return setup;
    }

    /// Loads `extra` after the plain machine's applications, with `adjust` applied last; call
    /// before `model()`.
    void load(std::vector<sim::AppSetup> extra, const std::function<void(sim::Scenario&)>& adjust = {})
    {
        auto scenario = plainScenario();
        for (auto& a : extra)
            scenario.apps.push_back(std::move(a));
        if (adjust)
            adjust(scenario);
        desktop.load(scenario);
    }

    MenuBarAccessModel& model()
    {
        if (!m_model)
            m_model = std::make_unique<MenuBarAccessModel>(env);
        return *m_model;
    }

    /// Lets virtual time run until the scan in flight has been published; returns the virtual
    /// seconds that took.
    double finishScan(double limit = 30)
    {
        const double start = loop.uptime();
        loop.advance(0);
        while (model().isLoading() && loop.uptime() - start < limit)
            loop.advance(0.005);
        return loop.uptime() - start;
    }

    /// A scan as every caller makes it (keeping missing items), run to its end.
    void scan(bool diagnostics = false)
    {
        model().refresh(true, diagnostics, [this] { ++completions; });
        finishScan();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& i : m_model->items())
            out.push_back(i.entry.appName);
        return out;
    }

    int pidOf(std::string_view bundleID) const
    {
        for (const auto& a : desktop.workspace().runningApplications())
            if (a.bundleIdentifier == bundleID)
                return a.processIdentifier;
        return -1;
    }

    int completions = 0;

    void dropModel() { m_model.reset(); }

private:
    std::unique_ptr<MenuBarAccessModel> m_model;
};

} // namespace tovalin::testing
