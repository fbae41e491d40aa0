#pragma once

#include "platform/Signal.h"
#include "preferences/views/PreferenceScrollPage.h"

#include <vector>

class QLabel;
class QPushButton;

namespace tovalin {

class Environment;
class PreferencePageHeader;
class PreferenceRow;
class PreferenceSectionCard;

/// The Hotkeys page: the chord that shows every item, with its conflict caption and the Change
/// button that starts recording a new chord; the Icon Shelf's row whose button opens the shelf;
/// and one usage tip.
///
/// The chord, its recording, storage and registration belong to `HotkeyManager`; the page only
/// shows its state and starts a recording. It keeps no state and stores nothing.
class ShortcutsSettingsView final : public PreferenceScrollPage {
public:
    explicit ShortcutsSettingsView(Environment& env, QWidget* parent = nullptr);
    ~ShortcutsSettingsView() override;

private:
    void refresh();

    PreferencePageHeader* m_header;
    PreferenceSectionCard* m_hotkeyCard;
    PreferenceRow* m_hotkeyRow;
    QLabel* m_chord;
    QPushButton* m_change;
    PreferenceSectionCard* m_shelfCard;
    PreferenceRow* m_shelfRow;
    QPushButton* m_open;
    PreferenceSectionCard* m_tipsCard;
    PreferenceRow* m_tipRow;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
