#pragma once

#include "platform/Signal.h"
#include "preferences/views/PreferenceScrollPage.h"

#include <array>
#include <vector>

class QLabel;
class QPushButton;

namespace tovalin {

class Environment;
class PreferenceSectionCard;

/// The About page: the program's icon, edition name and version with the button that checks for
/// updates; three plain-language sentences chosen by hiding engine and system version; and the
/// support links, opened in the interface language.
///
/// It holds no state and writes nothing. It follows the language and the updater's ability to
/// check; the version, the engine and the system version are read at each refresh.
class AboutSettingsView final : public PreferenceScrollPage {
public:
    explicit AboutSettingsView(Environment& env, QWidget* parent = nullptr);
    ~AboutSettingsView() override;

private:
    void refresh();
    void checkForUpdates();
    void openLink(size_t index);

    Environment& m_env;
    QLabel* m_name;
    QLabel* m_version;
    QPushButton* m_update;
    PreferenceSectionCard* m_plainCard;
    std::array<QLabel*, 3> m_sentences{};
    PreferenceSectionCard* m_supportCard;
    QLabel* m_docsTitle;
    QLabel* m_docsDescription;
    std::array<QPushButton*, 3> m_links{};
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
