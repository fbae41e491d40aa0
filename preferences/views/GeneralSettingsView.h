#pragma once

#include "platform/Signal.h"
#include "preferences/GeneralPagePolicy.h"
#include "preferences/GeneralSettings.h"
#include "preferences/views/PreferenceScrollPage.h"

#include <vector>

class QLabel;
class QMenu;
class QPushButton;

namespace tovalin {

namespace qt {
class SwitchControl;
}

class Environment;
class PreferencePageHeader;
class PreferenceRow;
class PreferenceSectionCard;

/// The General page: launch at login (with the approval caption and the settings button while
/// the system waits for approval), new-application notices, the auto-collapse delay and the
/// interface language.
///
/// It edits three stored settings through `GeneralSettings` (the login-item switch's mirror, the
/// notice switch and the delay) and the system's login item, whose status is authoritative: each
/// time the page comes on screen the switch is set from it, and every change of the switch's
/// value, whoever made it, goes through the change handler. Nothing else is kept; every text
/// follows the language.
class GeneralSettingsView final : public PreferenceScrollPage {
public:
    explicit GeneralSettingsView(Environment& env, QWidget* parent = nullptr);
    ~GeneralSettingsView() override;

    /// Whether the system waits for the user to approve the login item (shows the caption).
    bool loginItemNeedsApproval() const { return m_loginItemNeedsApproval; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshLoginItemState();
    /// Writes the mirror; a new value runs the change handler.
    void setLaunchAtLogin(bool on);
    void showLoginState(GeneralPagePolicy::LoginSwitchState state);
    void buildMenus();
    void refreshDelayMenu();
    void refreshLanguageMenu();

    Environment& m_env;
    GeneralSettings m_settings;
    bool m_loginItemNeedsApproval = false;
    PreferencePageHeader* m_header;
    PreferenceSectionCard* m_basic;
    PreferenceRow* m_launchRow;
    qt::SwitchControl* m_launchSwitch;
    QLabel* m_approvalCaption;
    QPushButton* m_approvalSettings;
    PreferenceRow* m_noticesRow;
    qt::SwitchControl* m_noticesSwitch;
    PreferenceRow* m_delayRow;
    QPushButton* m_delayButton;
    QMenu* m_delayMenu;
    PreferenceSectionCard* m_appearance;
    PreferenceRow* m_languageRow;
    QPushButton* m_languageButton;
    QMenu* m_languageMenu;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
