#pragma once

#include "app/NotificationNames.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "model/NewAppLaunchSeam.h"
#include "model/PlacementGuideSeam.h"
#include "model/StatusBarSeam.h"
#include "model/StatusItemManager.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/IdlePlacementGuide.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tovalin::testing {

/// An application of an inventory scenario.
inline sim::AppSetup inventoryApp(std::string bundleID, std::string name,
    platform::ActivationPolicy policy = platform::ActivationPolicy::accessory,
    std::optional<std::string> bundlePath = std::nullopt)
{
    sim::AppSetup setup;
    setup.bundleIdentifier = std::move(bundleID);
    setup.name = std::move(name);
    setup.activationPolicy = policy;
    setup.bundlePath = std::move(bundlePath);
    setup.activatesOnLaunch = false;
    return setup;
}

/// A plain one-screen machine running `apps`; the native engine's framework is present only
/// when asked for.
inline sim::Scenario inventoryScenario(std::vector<sim::AppSetup> apps, bool nativeEngine = false, int osMajor = 27)
{
    sim::Scenario s;
    s.name = "inventory";
    s.osMajorVersion = osMajor;
    s.apps = std::move(apps);
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    s.menuBarFramework.present = nativeEngine;
    return s;
}

/// The guide as the inventory sees it: records each start and, when told to, opens a session.
class RecordingGuide final : public testing::IdlePlacementGuide {
public:
    struct Start {
        std::string bundleID;
        std::string appName;
        ItemCategory category;
    };

    void startApp(std::string_view bundleID, std::string_view appName, ItemCategory category) override
    {
        starts.push_back({std::string(bundleID), std::string(appName), category});
        if (opensSessions) {
            StatusItemManager::shared().revertStagedTierChange(bundleID);
            session = std::string(bundleID);
        }
    }
    std::optional<std::string> appSessionBundleID() const override { return session; }

    bool opensSessions = true;
    std::optional<std::string> session;
    std::vector<Start> starts;
};

/// The notice centre as the inventory sees it: records every launch handed over.
class RecordingLaunchCenter final : public NewAppLaunchSeam {
public:
    struct Launch {
        std::optional<std::string> bundleID;
        std::optional<std::string> name;
        NewAppActivationKind kind;
        std::optional<std::string> bundlePath;
    };

    void noteLaunch(std::optional<std::string> bundleID, std::optional<std::string> name, NewAppActivationKind kind,
        std::optional<std::string> bundlePath) override
    {
        launches.push_back({std::move(bundleID), std::move(name), kind, std::move(bundlePath)});
    }
    void noteGapChange(double) override { }

    std::vector<Launch> launches;
};

/// The bar as the inventory sees it, without the controller: the onboarding gate follows the
/// stored flag and counts its refusals; no own items, so no anchors.
class GateOnlyBar final : public StatusBarSeam {
public:
    bool requireOnboardingFinished() override
    {
        const bool finished = OnboardingStore::isFinished();
        refusals += finished ? 0 : 1;
        return finished;
    }
    std::optional<PlacementAnchors> currentPlacementAnchors() const override { return std::nullopt; }
    int refusals = 0;
};

/// A fresh desktop with the onboarding finished; the test loads its scenario and stores what it
/// needs before the inventory is first touched. The inventory works without the bar.
class InventoryFixture : public DesktopFixture {
protected:
    InventoryFixture()
    {
        env.install<StatusBarSeam>(bar);
        defaults.set(SettingsKeys::onboardingFinished.name, true);
        auto& center = env.notifications();
        m_observers.push_back(center.addObserver(std::string(NotificationNames::menuBarCatalogDidChange),
            [this](const platform::Notification&) { ++catalogPosts; }));
        m_observers.push_back(center.addObserver(std::string(NotificationNames::itemCategoryDidChange),
            [this](const platform::Notification&) { ++categoryPosts; }));
    }

    StatusItemManager& inventory() { return StatusItemManager::shared(); }

    static std::vector<std::string> bundleIDs(const StatusItemManager::Items& items)
    {
        std::vector<std::string> ids;
        for (const auto& item : items)
            ids.push_back(item->bundleId());
        return ids;
    }
    std::vector<std::string> listed() { return bundleIDs(inventory().items()); }
    std::vector<std::string> others() { return bundleIDs(inventory().otherRunningItems()); }

    MenuBarAppItem::Ptr item(std::string_view bundleID)
    {
        for (const auto* list : {&inventory().items(), &inventory().otherRunningItems()}) {
            for (const auto& i : *list) {
                if (i->bundleId() == bundleID)
                    return i;
            }
        }
        return nullptr;
    }

    std::optional<std::vector<std::string>> storedList(std::string_view key) const
    {
        return defaults.readStringList(key).optional();
    }
    std::optional<std::string> savedTier(std::string_view bundleID) const
    {
        auto tiers = defaults.readStringMap(SettingsKeys::tiers.name);
        auto it = tiers.value.find(std::string(bundleID));
        return it == tiers.value.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    std::shared_ptr<GateOnlyBar> bar = std::make_shared<GateOnlyBar>();
    int catalogPosts = 0;
    int categoryPosts = 0;

private:
    std::vector<platform::Subscription> m_observers;
};

} // namespace tovalin::testing
