#pragma once

#include "platform/qt/WidgetView.h"
#include "preferences/views/PreferencesView.h"
#include "statusbar/StatusBarController.h"
#include "tests/qt/QtFixture.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovalin::testing {

/// The preferences window opened the way the program opens it, on the Qt host (offscreen), with
/// helpers that find its controls by their accessible names as a user (or the console) would.
class PreferencesFixture : public QtFixture {
protected:
    /// Opens (or brings back) the window and lets the queued work run.
    void open()
    {
        if (!m_arrow)
            m_arrow = createArrow();
        StatusBarController::shared().openPreferences();
        settle();
    }
    void settle()
    {
        loop.runUntilIdle();
        processEvents();
    }

    std::shared_ptr<platform::Window> window()
    {
        return StatusBarControllerTestSeam(StatusBarController::shared()).preferencesWindow();
    }
    PreferencesView& root()
    {
        auto* view = dynamic_cast<PreferencesView*>(windows.contentOf(*window()));
        EXPECT_TRUE(view);
        return *view;
    }
    QWidget* page() { return root().page(); }
    int64_t storedTab() { return defaults.readInteger("preferences_selected_tab").valueOr(-100); }

    /// The shown button (or switch) whose accessible name is `name`, null when there is none.
    QAbstractButton* button(const std::string& name) { return shownButton(root(), name); }
    void click(const std::string& name)
    {
        auto* target = button(name);
        ASSERT_TRUE(target) << "no button " << name;
        target->click();
        settle();
    }
    /// Whether a shown label reads `text`.
    bool shows(const std::string& text)
    {
        for (const auto& shown : texts()) {
            if (shown == text)
                return true;
        }
        return false;
    }
    /// Every text the window shows: labels and buttons, in widget order.
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (auto* label : root().findChildren<QLabel*>()) {
            if (label->isVisibleTo(&root()) && !label->text().isEmpty())
                out.push_back(label->text().toStdString());
        }
        for (auto* control : root().findChildren<QAbstractButton*>()) {
            if (control->isVisibleTo(&root()) && !control->accessibleName().isEmpty())
                out.push_back(control->accessibleName().toStdString());
        }
        return out;
    }
    /// The items of the menu behind the button named `name`.
    QList<QAction*> menuItems(const std::string& name)
    {
        auto* target = button(name);
        EXPECT_TRUE(target) << "no menu button " << name;
        auto* push = qobject_cast<QPushButton*>(target);
        return push && push->menu() ? push->menu()->actions() : QList<QAction*>{};
    }
    void choose(const std::string& menu, const std::string& item)
    {
        for (auto* action : menuItems(menu)) {
            if (action->text().toStdString() == item) {
                action->trigger();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no item " << item << " in " << menu;
    }

private:
    std::shared_ptr<platform::StatusItem> m_arrow;
};

} // namespace tovalin::testing
