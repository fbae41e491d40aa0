#include "preferences/views/PreferencesView.h"

#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/PreferenceTab.h"
#include "app/ViewMakers.h"
#include "model/StatusItemManager.h"
#include "platform/qt/WidgetView.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/views/AboutSettingsView.h"
#include "preferences/views/GeneralSettingsView.h"
#include "preferences/views/ItemRulesSettingsView.h"
#include "preferences/views/PreferenceTabBar.h"
#include "preferences/views/PreferenceText.h"
#include "preferences/views/ShortcutsSettingsView.h"
#include "preferences/views/StatusToastLine.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tovalin {

PreferencesView::PreferencesView(Environment& env, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
    , m_tabBar(new PreferenceTabBar(env, [this](PreferenceTab tab) { storeTab(rawValue(tab)); }))
    , m_pageArea(new QVBoxLayout)
{
    setObjectName(QStringLiteral("PreferencesView"));
    const QColor background = PreferenceText::systemColor("windowBackgroundColor");
    setAutoFillBackground(true);
    setPalette(QPalette(background));
    // The window holds the least height a person may drag it to; on a screen lower than that it
    // is shorter still, and the pages scroll.
    setMinimumWidth(static_cast<int>(PreferencesWindow::minimumSize.width));

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 14, 16, 12);
    headerRow->setSpacing(8);
    headerRow->addStretch(1);
    headerRow->addWidget(m_tabBar);
    headerRow->addStretch(1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 26);"));

    m_pageArea->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider);
    column->addLayout(m_pageArea, 1);
    column->addWidget(new StatusToastLine);

    m_subscriptions.push_back(PreferenceTabs::onStoredChange(env.defaults(), [this] { showStoredTab(); }));
    // A request to show one application opens the Menu Bar Items tab; its page consumes it.
    m_subscriptions.push_back(
        StatusItemManager::shared().onFocusBundleIDChange([this](const std::optional<std::string>& bundleID) {
            if (bundleID)
                storeTab(rawValue(PreferenceTab::items));
        }));
    // After the table has switched: the will-change side fires before it.
    m_subscriptions.push_back(LocalizationManager::shared().onCurrentLanguageDidChange(
        [this](const AppLanguage&) { updateWindowTitleLater(); }));
    updateWindowTitleLater();
    showStoredTab();
}

PreferencesView::~PreferencesView() = default;

void PreferencesView::install(ViewMakers& makers)
{
    makers.installContent<PreferencesWindow::Content>(
        [] { return qt::makeWidgetView<PreferencesView>(Environment::current()); });
}

void PreferencesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    storeTab(DistributionPolicy::normalizedPreferenceTab(storedTab()));
    showStoredTab();
    updateWindowTitle();
}

int64_t PreferencesView::storedTab() const
{
    return PreferenceTabs::stored(m_env.defaults());
}

void PreferencesView::storeTab(int64_t raw)
{
    PreferenceTabs::store(m_env.defaults(), raw);
}

void PreferencesView::showStoredTab()
{
    const int64_t raw = storedTab();
    if (m_shownTab == raw)
        return;
    m_shownTab = raw;
    m_tabBar->setSelected(PreferenceTabs::fromRaw(raw));
    // A page shown again starts from its initial state. It is hidden first, so it sees itself
    // leave the screen.
    if (m_page)
        m_page->hide();
    delete m_page.data();
    m_page = makePage(raw);
    if (m_page) {
        m_pageArea->addWidget(m_page);
        // On screen now in an open window, rather than on the event loop's next turn.
        m_page->show();
    }
}

QWidget* PreferencesView::makePage(int64_t raw)
{
    const auto tab = PreferenceTabs::fromRaw(raw);
    if (!tab)
        return nullptr;
    switch (*tab) {
    case PreferenceTab::general:
        return new GeneralSettingsView(m_env);
    case PreferenceTab::items:
        return new ItemRulesSettingsView(m_env);
    case PreferenceTab::shortcuts:
        return new ShortcutsSettingsView(m_env);
    case PreferenceTab::about:
        return new AboutSettingsView(m_env);
    }
    return nullptr;
}

void PreferencesView::updateWindowTitle()
{
    for (const auto& window : m_env.windowSystem().windows()) {
        if (window->identifier() == PreferencesWindow::identifier)
            window->setTitle(PreferencesWindow::title());
    }
}

void PreferencesView::updateWindowTitleLater()
{
    QPointer<PreferencesView> guard(this);
    m_env.mainQueue().async([guard] {
        if (guard)
            guard->updateWindowTitle();
    });
}

} // namespace tovalin
