/*
 * Builds the page once, as a header and three cards with empty texts, and leaves every word on it
 * to refresh(). Clicks go out to the shared HotkeyManager and IconShelfSeam and change nothing
 * here directly. What they cause comes back through the manager's change signal, which runs
 * refresh() again, as does a language change. The page therefore shows the manager's current state
 * and holds no copy of it.
 */
#include "preferences/views/ShortcutsSettingsView.h"

#include "app/HotkeyManager.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "preferences/views/PreferencePageHeader.h"
#include "preferences/views/PreferenceRow.h"
#include "preferences/views/PreferenceSectionCard.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"
#include "statusbar/IconShelfSeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalin {

using PreferenceText::localized;

ShortcutsSettingsView::ShortcutsSettingsView(Environment& env, QWidget* parent)
    : PreferenceScrollPage(14, parent)
{
    setObjectName(QStringLiteral("ShortcutsSettingsView"));
    using PreferenceText::systemColor;
    const QColor indigo = systemColor("systemIndigo");

    m_header = new PreferencePageHeader(env, PreferenceSymbols::shortcutsHeader, systemColor("systemPurple"));
    addBlock(m_header);

    // Created without a title, like the other two cards, because refresh() sets the titles and can
    // replace them when the language changes.
    m_hotkeyCard = new PreferenceSectionCard(QString());
    m_hotkeyCard->content().setSpacing(8);
    m_hotkeyRow = new PreferenceRow(PreferenceSymbols::hotkey, indigo);
    // The chord label and its button share one holder widget, so that the row receives them as a
    // single control.
    auto* chordControl = new QWidget;
    auto* chordLine = new QHBoxLayout(chordControl);
    chordLine->setContentsMargins(0, 0, 0, 0);
    chordLine->setSpacing(5);
    m_chord = new QLabel;
    m_chord->setFont(PreferenceText::textFont(font(), PreferenceText::Style::body));
    m_change = new QPushButton;
    qt::applyBorderedStyle(*m_change);
    m_change->setFont(PreferenceText::textFont(font(), PreferenceText::Style::caption));
    chordLine->addWidget(m_chord);
    chordLine->addWidget(m_change);
    m_hotkeyRow->setControl(chordControl);
    m_hotkeyCard->content().addWidget(m_hotkeyRow);
    addBlock(m_hotkeyCard);

    m_shelfCard = new PreferenceSectionCard(QString());
    m_shelfRow = new PreferenceRow(PreferenceSymbols::shelf, indigo);
    m_open = new QPushButton;
    qt::applyBorderedStyle(*m_open);
    m_shelfRow->setControl(m_open);
    m_shelfCard->content().addWidget(m_shelfRow);
    addBlock(m_shelfCard);

    m_tipsCard = new PreferenceSectionCard(QString());
    m_tipsCard->content().setSpacing(8);
    m_tipRow = new PreferenceRow(PreferenceSymbols::tip, indigo);
    m_tipsCard->content().addWidget(m_tipRow);
    addBlock(m_tipsCard);
    finishBlocks();

    // Only starts the recording for the deep slot. The label is left alone until the manager
    // reports a change and refresh() reads the chord again.
    connect(m_change, &QPushButton::clicked, this, [] { HotkeyManager::shared().beginRecording(HotkeySlot::deep); });
    // No tier: the shelf opens with the filter it has.
    connect(m_open, &QPushButton::clicked, this, [] { IconShelfSeam::shared().show(std::nullopt); });

    // Both subscriptions are kept in the member, so they last as long as the page whose `this`
    // their callbacks capture.
    m_subscriptions.push_back(HotkeyManager::shared().changed().connect([this] { refresh(); }));
    m_subscriptions.push_back(PreferenceText::followLanguage(env, *this, [this] { refresh(); }));
    // The first fill: until this call the rows, cards and buttons carry no text.
    refresh();
}

ShortcutsSettingsView::~ShortcutsSettingsView() = default;

// Sets every text again, whatever the cause of the call, so it can run any number of times and in
// any state of the page.
void ShortcutsSettingsView::refresh()
{
    const auto& hotkeys = HotkeyManager::shared();
    m_header->setTexts(localized("hotkeys_title"), localized("hotkeys_tip"));

    m_hotkeyCard->setTitle(localized("tab_hotkeys"));
    m_hotkeyRow->setTitle(localized("hotkey_expand_all"));
    // A conflict takes the place of the usual description, so the subtitle shows one or the other
    // and goes back once the conflict is gone.
    m_hotkeyRow->setSubtitle(localized(hotkeys.hasConflictDeep() ? "hotkey_in_use" : "hotkey_expand_all_desc"));
    PreferenceText::display(*m_chord, PreferenceText::fromUtf8(hotkeys.display(HotkeySlot::deep)));
    PreferenceText::display(*m_change, localized("hotkey_change"));

    m_shelfCard->setTitle(localized("iconbar.title"));
    m_shelfRow->setTitle(localized("iconbar.search"));
    m_shelfRow->setSubtitle(localized("iconbar.description"));
    PreferenceText::display(*m_open, localized("iconbar.open"));

    m_tipsCard->setTitle(localized("hotkey_tips_section"));
    m_tipRow->setTitle(localized("hotkey_tip_fullscreen_title"));
    m_tipRow->setSubtitle(localized("hotkey_tip_fullscreen_desc"));
}

} // namespace tovalin
