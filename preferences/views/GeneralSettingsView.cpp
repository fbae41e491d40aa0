/*
 * Lays out the General page and keeps its controls in step with the stored settings. A control
 * writes to GeneralSettings or the LocalizationManager, and the change comes back through a
 * subscription to refresh(), which rewrites the whole page from the stored values. The login
 * switch takes a longer way: a changed value goes through GeneralPagePolicy, whose answer sets the
 * approval flag and is written back. The menus must be built before the first refresh, which only
 * renames their entries.
 */
#include "preferences/views/GeneralSettingsView.h"

#include "app/AppLanguage.h"
#include "app/Environment.h"
#include "app/LaunchAtLogin.h"
#include "app/LocalizationManager.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/ChoiceMenuStyle.h"
#include "platform/qt/PopUpButton.h"
#include "platform/qt/PopUpMenu.h"
#include "platform/qt/SwitchControl.h"
#include "preferences/GeneralPagePolicy.h"
#include "preferences/GeneralSettings.h"
#include "preferences/views/PreferencePageHeader.h"
#include "preferences/views/PreferenceRow.h"
#include "preferences/views/PreferenceSectionCard.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalin {

namespace {

using PreferenceText::localized;
namespace Policy = GeneralPagePolicy;

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the text colour; an alpha of 26 out of 255 makes it black at
    // about 10%.
    line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 26);"));
    return line;
}

/// A pop-up button whose menu opens over it; with `marksChoice` the menu marks its chosen entry.
QPushButton* menuButton(QWidget* parent, QMenu*& menu, bool marksChoice)
{
    auto* button = new qt::PopUpButton(parent);
    button->setFont(PreferenceText::textFont(button->font(), PreferenceText::Style::callout, QFont::Medium));
    // The menu is returned through the reference parameter and is a child of the button, so it is
    // deleted along with it.
    menu = new QMenu(button);
    // A menu is sized when it pops up. Left pending, its first resize comes with the window's
    // first paint (the tab marker's shadow renders the window's pending resizes, hidden pop-ups
    // included) and lays out every entry, each language's name in its own script, for nothing.
    menu->setAttribute(Qt::WA_PendingResizeEvent, false);
    if (marksChoice)
        qt::markChoiceWithCheckMark(*menu);
    else
        qt::drawAsPlatformMenu(*menu);
    button->setMenu(menu);
    // Opening is tied to the press here, so both the button and its menu have to exist by this
    // point.
    qt::PopUpMenu::openOverOnPress(*button, *menu);
    return button;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(Environment& env, QWidget* parent)
    : PreferenceScrollPage(14, parent)
    , m_env(env)
    , m_settings(env.defaults())
{
    setObjectName(QStringLiteral("GeneralSettingsView"));
    using PreferenceText::systemColor;
    m_header = new PreferencePageHeader(env, PreferenceSymbols::generalHeader, systemColor("systemBlue"));
    // Blocks appear in the order they are added, so the sequence of these calls is the page's
    // order from top to bottom.
    addBlock(m_header);

    m_basic = new PreferenceSectionCard(QString());
    auto& basic = m_basic->content();
    basic.setSpacing(8);
    m_launchRow = new PreferenceRow(PreferenceSymbols::launchAtLogin, systemColor("systemOrange"));
    m_launchSwitch = new qt::SwitchControl;
    m_launchRow->setControl(m_launchSwitch);
    basic.addWidget(m_launchRow);
    m_approvalCaption = new QLabel;
    m_approvalCaption->setWordWrap(true);
    m_approvalCaption->setFont(PreferenceText::textFont(font(), PreferenceText::Style::caption));
    m_approvalCaption->setStyleSheet(QStringLiteral("color: %1;").arg(PreferenceText::secondaryColor().name()));
    // The note and its button line up with the row's texts they explain.
    m_approvalCaption->setContentsMargins(PreferenceRow::textInset, 0, 0, 0);
    basic.addWidget(m_approvalCaption);
    m_approvalSettings = new QPushButton;
    qt::applyBorderedStyle(*m_approvalSettings);
    m_approvalSettings->setFont(PreferenceText::textFont(font(), PreferenceText::Style::caption));
    auto* approvalRow = new QHBoxLayout;
    approvalRow->setContentsMargins(PreferenceRow::textInset, 0, 0, 0);
    approvalRow->addWidget(m_approvalSettings);
    // The stretch takes the leftover width, so the button keeps its natural size at the inset
    // instead of filling the row.
    approvalRow->addStretch(1);
    basic.addLayout(approvalRow);
    basic.addWidget(divider(m_basic));
    m_noticesRow = new PreferenceRow(PreferenceSymbols::notices, systemColor("systemCyan"));
    m_noticesSwitch = new qt::SwitchControl;
    m_noticesRow->setControl(m_noticesSwitch);
    basic.addWidget(m_noticesRow);
    basic.addWidget(divider(m_basic));
    m_delayRow = new PreferenceRow(PreferenceSymbols::collapseDelay, systemColor("systemPurple"));
    // The delay menu marks no entry; the current delay can be read from the button's own text.
    m_delayButton = menuButton(m_delayRow, m_delayMenu, false);
    m_delayRow->setControl(m_delayButton);
    basic.addWidget(m_delayRow);
    addBlock(m_basic);

    m_appearance = new PreferenceSectionCard(QString());
    m_appearance->content().setSpacing(8);
    m_languageRow = new PreferenceRow(PreferenceSymbols::language, systemColor("systemCyan"));
    m_languageButton = menuButton(m_languageRow, m_languageMenu, true);
    m_languageRow->setControl(m_languageButton);
    m_appearance->content().addWidget(m_languageRow);
    addBlock(m_appearance);
    finishBlocks();
    // Has to come before the first refresh(), which reaches into both menus by index and would
    // find no entries there.
    buildMenus();

    // Only a change of the switch gets here from the user's side, since refresh() blocks the
    // switch's signals while it sets the position.
    connect(m_launchSwitch, &qt::SwitchControl::toggled, this, [this](bool on) { setLaunchAtLogin(on); });
    connect(m_approvalSettings, &QPushButton::clicked, this, [] { LaunchAtLogin::openSystemSettings(); });
    connect(m_noticesSwitch, &qt::SwitchControl::toggled, this, [this](bool on) { m_settings.setNewAppNotices(on); });

    // Runs for a change of the stored value, whoever wrote it. The policy gets the current
    // approval flag with the new value and decides what the page shows next. m_subscriptions is
    // the last member and so is destroyed first, before the settings these callbacks read.
    m_subscriptions.push_back(m_settings.onLaunchAtLoginChange([this] {
        showLoginState(Policy::switchChanged({m_loginItemNeedsApproval, m_settings.launchAtLogin()}));
    }));
    // These settings have no outside state to reconcile, so a change only needs the page redrawn.
    m_subscriptions.push_back(m_settings.onNewAppNoticesChange([this] { refresh(); }));
    m_subscriptions.push_back(m_settings.onAutoCollapseDelayChange([this] { refresh(); }));
    m_subscriptions.push_back(PreferenceText::followLanguage(env, *this, [this] { refresh(); }));
    refresh();
}

GeneralSettingsView::~GeneralSettingsView() = default;

void GeneralSettingsView::showEvent(QShowEvent* event)
{
    PreferenceScrollPage::showEvent(event);
    // The login item can be changed in the system's settings while this page is hidden, so its
    // state is taken anew at each show rather than once in the constructor.
    refreshLoginItemState();
}

void GeneralSettingsView::refreshLoginItemState()
{
    showLoginState(Policy::loginStateOnShow());
}

void GeneralSettingsView::setLaunchAtLogin(bool on)
{
    // An unchanged value is not written, so the handler runs only for a change.
    m_settings.setLaunchAtLogin(on);
    // Refreshes even when nothing was written, because the approval flag may have changed while
    // the value stayed the same; the caption would otherwise keep its old visibility.
    refresh();
}

void GeneralSettingsView::showLoginState(Policy::LoginSwitchState state)
{
    // The flag is set before the value is written, since the change handler passes it to the
    // policy and refresh() shows the caption by it. The handler may lead back here; the round ends
    // once the policy answers with the value already stored, as nothing is written then.
    m_loginItemNeedsApproval = state.needsApproval;
    setLaunchAtLogin(state.launchAtLogin);
}

// Sets texts, switch positions and menu labels together, so one call serves a language change as
// well as a changed setting.
void GeneralSettingsView::refresh()
{
    m_header->setTexts(localized("tab_general"), localized("general_header_subtitle"));

    m_basic->setTitle(localized("section_basic_behavior"));
    m_launchRow->setTitle(localized("launch_at_login"));
    m_launchRow->setSubtitle(localized("launch_at_login_desc"));
    {
        // Without the blocker, setting the position would emit toggled and send the stored value
        // back through setLaunchAtLogin(), which calls refresh() again.
        const QSignalBlocker quiet(m_launchSwitch);
        m_launchSwitch->setChecked(m_settings.launchAtLogin());
    }
    m_launchSwitch->setAccessibleName(localized("launch_at_login"));
    // Where the login item is not supported the switch still shows the stored value but cannot be
    // operated.
    m_launchSwitch->setEnabled(LaunchAtLogin::isSupported());
    PreferenceText::display(*m_approvalCaption, localized("launch_at_login_approval"));
    PreferenceText::display(*m_approvalSettings, localized("launch_at_login_settings"));
    // The caption and its button follow one flag, so they appear and vanish together.
    m_approvalCaption->setVisible(m_loginItemNeedsApproval);
    m_approvalSettings->setVisible(m_loginItemNeedsApproval);

    m_noticesRow->setTitle(localized("new_app_notices_title"));
    m_noticesRow->setSubtitle(localized("new_app_notices_desc"));
    {
        // Blocked for the same reason: showing a stored value must not count as the user changing
        // it.
        const QSignalBlocker quiet(m_noticesSwitch);
        m_noticesSwitch->setChecked(m_settings.newAppNotices());
    }
    m_noticesSwitch->setAccessibleName(localized("new_app_notices_title"));

    m_delayRow->setTitle(localized("auto_collapse_delay"));
    m_delayRow->setSubtitle(localized("auto_collapse_delay_subtitle"));
    refreshDelayMenu();

    m_appearance->setTitle(localized("section_appearance_language"));
    m_languageRow->setTitle(localized("language_setting"));
    m_languageRow->setSubtitle(localized("language_setting_subtitle"));
    refreshLanguageMenu();
}

void GeneralSettingsView::buildMenus()
{
    // Entries are created without text, in the order of the choices; refreshDelayMenu() relies on
    // that order. Each captures its own number of seconds, so its action does not depend on the
    // label.
    for (double seconds : Policy::autoCollapseDelayChoices) {
        auto* item = m_delayMenu->addAction(QString());
        connect(item, &QAction::triggered, this, [this, seconds] { m_settings.setAutoCollapseDelay(seconds); });
    }
    // The current language carries a check mark (see menuButton); the others show their names alone.
    for (auto language : AppLanguages::allCases) {
        auto* item = m_languageMenu->addAction(QString());
        // The raw value identifies the entry independently of its displayed name.
        item->setData(PreferenceText::fromUtf8(rawValue(language)));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
            [language] { LocalizationManager::shared().setCurrentLanguage(language); });
    }
}

void GeneralSettingsView::refreshDelayMenu()
{
    const auto& localization = LocalizationManager::shared();
    const std::string format = localization.tr("auto_collapse_seconds");
    const std::string tag = localization.tr("recommended_tag");
    // The button's text is made from the stored delay itself, not from a menu entry, so a delay
    // that is not among the choices still gets a label.
    m_delayButton->setText(
        PreferenceText::fromUtf8(Policy::autoCollapseDelayText(format, tag, m_settings.autoCollapseDelay())));
    m_delayButton->setAccessibleName(localized("auto_collapse_delay"));
    const auto items = m_delayMenu->actions();
    for (size_t i = 0; i < Policy::autoCollapseDelayChoices.size(); ++i) {
        // Entry i belongs to choice i, so an action or separator inserted ahead of these would
        // shift the labels away from what the entries do.
        items[static_cast<qsizetype>(i)]->setText(
            PreferenceText::fromUtf8(Policy::autoCollapseDelayText(format, tag, Policy::autoCollapseDelayChoices[i])));
    }
}

void GeneralSettingsView::refreshLanguageMenu()
{
    const auto current = LocalizationManager::shared().currentLanguage();
    PreferenceText::display(*m_languageButton, PreferenceText::fromUtf8(displayName(current)));
    const auto items = m_languageMenu->actions();
    for (size_t i = 0; i < AppLanguages::allCases.size(); ++i) {
        const auto language = AppLanguages::allCases[i];
        auto* item = items[static_cast<qsizetype>(i)];
        item->setText(PreferenceText::fromUtf8(displayName(language)));
        // Every entry is set, not just the new one, so the previous language loses its mark.
        // setChecked() does not emit triggered, so moving the mark does not select a language
        // again.
        item->setChecked(language == current);
    }
}

} // namespace tovalin
