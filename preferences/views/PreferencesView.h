#pragma once

#include "platform/Signal.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tovalin {

class Environment;
class PreferenceTabBar;
class ViewMakers;

/// The preferences window's content: the tab bar in a header row, a divider, the page of the
/// selected tab, and under it the line of a status toast raised while the window is key.
///
/// The selected tab lives in the stored setting "preferences_selected_tab": a click stores it,
/// and every write of the key (from here or elsewhere) shows the page it names, a new page each
/// time (a value that is no tab shows an empty page area). Each time the content comes on screen
/// the stored value is normalised and written back and the window's title is set; a language
/// change retitles the window a turn later; a request to focus an application switches to the
/// Menu Bar Items tab.
class PreferencesView final : public QWidget {
public:
    explicit PreferencesView(Environment& env, QWidget* parent = nullptr);
    ~PreferencesView() override;

    /// Makes the preferences window host this view.
    static void install(ViewMakers& makers);

    PreferenceTabBar& tabBar() const { return *m_tabBar; }
    /// The page shown, null while the stored tab is no tab.
    QWidget* page() const { return m_page; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int64_t storedTab() const;
    void storeTab(int64_t raw);
    void showStoredTab();
    QWidget* makePage(int64_t raw);
    void updateWindowTitle();
    void updateWindowTitleLater();

    Environment& m_env;
    PreferenceTabBar* m_tabBar;
    QVBoxLayout* m_pageArea;
    QPointer<QWidget> m_page;
    std::optional<int64_t> m_shownTab;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
