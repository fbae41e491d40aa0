#pragma once

#include "app/PreferenceTab.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/WidgetView.h"
#include "preferences/views/ItemRuleRowView.h"
#include "preferences/views/ItemRulesListBox.h"
#include "preferences/views/ItemRulesSettingsView.h"
#include "preferences/views/PreferencesView.h"
#include "program/AppViews.h"
#include "tests/guidance/GuideFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace tovalin::testing {

/// The plain machine of the guide's tests (applications "App A", "App B" and "App C" left of the
/// own items, "Files" in front) with the preferences window open on the Menu Bar Items page, on
/// the Qt host (offscreen).
class ItemRulesFixture : public BasicGuideFixture<qt::QtWindowSystem> {
protected:
    ItemRulesFixture() { installAppViews(env); }

    /// Starts the program on that machine (changed by `adjust`, when given), opens the bar fully
    /// as the user would to see every item, and opens the page.
    ItemRulesSettingsView& openPage(int osMajor = 25, bool nativeEngine = false, bool onboarded = true,
        const std::function<void(sim::Scenario&)>& adjust = {})
    {
        start(osMajor, nativeEngine, onboarded, {1, 2, 3}, adjust).expandBar(true, false);
        return showPage();
    }

    /// Opens the preferences window on the page, on the machine already started.
    ItemRulesSettingsView& showPage()
    {
        settle();
        defaults.set("preferences_selected_tab", platform::PropertyValue(rawValue(PreferenceTab::items)));
        StatusBarController::shared().openPreferences();
        settle();
        return page();
    }

    /// `count` more accessory applications ("App 1", "App 2", …) with items left of the others.
    static std::function<void(sim::Scenario&)> moreApps(int count)
    {
        return [count](sim::Scenario& scenario) {
            for (int i = 1; i <= count; ++i) {
                sim::AppSetup app;
                app.bundleIdentifier = "com.example.app" + std::to_string(i);
                app.name = "App " + std::to_string(i);
                app.activationPolicy = platform::ActivationPolicy::accessory;
                sim::ItemSetup item;
                item.position = 40.0 + i;
                app.items = {item};
                scenario.apps.push_back(app);
            }
        };
    }

    /// Puts application `name`'s item between the arrow and the fold separator (pinned).
    static std::function<void(sim::Scenario&)> pinnedItem(std::string name)
    {
        return [name](sim::Scenario& scenario) {
            for (auto& app : scenario.apps)
                if (app.name == name)
                    app.items.front().position = 1.5;
        };
    }

    void settle()
    {
        loop.runUntilIdle();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<platform::Window> window()
    {
        return StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow();
    }
    PreferencesView& root() { return *dynamic_cast<PreferencesView*>(windows.contentOf(*window())); }
    ItemRulesSettingsView& page()
    {
        auto* shown = dynamic_cast<ItemRulesSettingsView*>(root().page());
        EXPECT_TRUE(shown) << "the Menu Bar Items page is not shown";
        return *shown;
    }
    ItemRulesListBox& list()
    {
        auto* box = page().listBox();
        EXPECT_TRUE(box) << "the list is not shown";
        return *box;
    }
    /// The names of the rows shown, in order.
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> names;
        for (auto* row : list().shownRows())
            names.push_back(row->item()->name());
        return names;
    }
    ItemRuleRowView* row(std::string_view name)
    {
        for (auto* shown : list().shownRows())
            if (shown->item()->name() == name)
                return shown;
        return nullptr;
    }
};

} // namespace tovalin::testing
