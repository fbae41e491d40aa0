#include "iconshelf/views/MenuBarAccessView.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "app/ViewMakers.h"
#include "app/views/ElidedLabel.h"
#include "app/views/PlainText.h"
#include "app/views/ViewParts.h"
#include "iconshelf/MenuBarAccessController.h"
#include "iconshelf/MenuBarAccessEntry.h"
#include "iconshelf/MenuBarAccessModel.h"
#include "iconshelf/MenuBarAccessPanelLayout.h"
#include "iconshelf/SystemStatusPresentation.h"
#include "iconshelf/views/ShelfStrip.h"
#include "iconshelf/views/ShelfSymbols.h"
#include "model/StatusItemManager.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/BusyIndicator.h"
#include "platform/qt/ChoiceMenuStyle.h"
#include "platform/qt/PopUpMenu.h"
#include "platform/qt/SegmentedControl.h"
#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/SystemLooks.h"
#include "platform/qt/WidgetView.h"
#include "statusbar/StatusBarController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

constexpr int kSearchFieldWidth = 160;
constexpr int kMagnifierWidth = 28;
// The system font at the small and the regular control size, the sizes the model measures in.
constexpr int kSmallControlPixels = 11;
constexpr int kRegularControlPixels = 13;
constexpr int kLockSize = 18;
// The room a button's bezel takes beside its title, as the model counts it for Organize.
constexpr int kSmallButtonBezel = 24;
// A symbol set in the regular control font stands about this tall.
constexpr int kButtonSymbolPixels = 15;

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString localized(std::string_view key)
{
    return qs(LocalizationManager::shared().tr(key));
}

QFont pointSized(QFont font, double points, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QFont controlFont(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// The shelf stands on the same dark material as the notices under the arrow.
QColor labelColor()
{
    return ViewParts::hudPalette().color(QPalette::WindowText);
}

ShelfCellLook lookOf(const AccessibleStatusItem& item, const std::vector<std::string>& unknownSystemIDs,
    const std::optional<std::string>& selection)
{
    const auto& entry = item.entry;
    ShelfCellLook look;
    look.id = entry.id;
    look.name = qs(SystemStatusPresentation::displayName(entry, LocalizationManager::shared()) + " " + entry.title);
    look.selected = selection == entry.id;
    if (isAppleBundleID(entry.bundleID)) {
        if (const auto symbol
            = SystemStatusPresentation::symbol(entry.bundleID, entry.title, entry.accessibilityIdentifier)) {
            look.kind = ShelfCellLook::Kind::symbol;
            look.symbol = *symbol;
            look.face = qt::SystemLooks::symbolGlyph(*symbol);
        } else {
            look.kind = ShelfCellLook::Kind::badge;
            look.face = qs(SystemStatusPresentation::badge(
                entry.title, LocalizationManager::shared().tr("iconbar.system"), entry.id, unknownSystemIDs));
        }
        return look;
    }
    look.kind = ShelfCellLook::Kind::appIcon;
    look.face = PlainText::firstGrapheme(qs(entry.appName)).toUpper();
    return look;
}

} // namespace

MenuBarAccessView::MenuBarAccessView(Environment& env, MenuBarAccessController& controller, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
    , m_controller(controller)
    , m_model(controller.model())
{
    setObjectName(QStringLiteral("MenuBarAccessView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setPalette(ViewParts::hudPalette());

    // The permission request.
    m_permission = new QWidget(this);
    m_lockSymbol = new QLabel(m_permission);
    const QColor secondary(255, 255, 255, 140);
    qt::SymbolWidgets::show(*m_lockSymbol, ShelfSymbols::permissionLock, kLockSize, secondary);
    m_permissionNote = new QLabel(m_permission);
    m_permissionNote->setWordWrap(true);
    m_permissionNote->setFont(pointSized(font(), 12));
    m_permissionButton = new QPushButton(m_permission);
    m_permissionButton->setFont(controlFont(font(), kRegularControlPixels));
    qt::applyBorderedStyle(*m_permissionButton);
    auto* permissionRow = new QHBoxLayout(m_permission);
    permissionRow->setContentsMargins(0, 0, 0, 0);
    permissionRow->setSpacing(8);
    permissionRow->addWidget(m_lockSymbol);
    permissionRow->addWidget(m_permissionNote, 1);
    permissionRow->addWidget(m_permissionButton);

    // The tier picker: one segment per tier, in the picker's order.
    m_picker = new qt::SegmentedControl(
        [this](int index) { chooseTier(MenuBarAccessTiers::allCases[static_cast<size_t>(index)]); }, this);
    // The small control size the model measures the labels in, so they fit the width it gives.
    m_picker->setFont(controlFont(font(), kSmallControlPixels));

    m_searchField = new QLineEdit(this);
    m_searchField->setFixedWidth(kSearchFieldWidth);
    // Far longer than any item's name; far past it the field's own editing takes seconds a key.
    m_searchField->setMaxLength(256);
    m_searchField->setClearButtonEnabled(false);
    // A rounded field keeps its text a few points in from its border.
    m_searchField->setTextMargins(4, 0, 4, 0);
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) { search(text.toStdString()); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { m_controller.activateSelection(); });
    m_magnifier = new QPushButton(this);
    qt::SymbolWidgets::show(*m_magnifier, ShelfSymbols::search, kButtonSymbolPixels, labelColor());
    m_magnifier->setFont(controlFont(font(), kRegularControlPixels));
    m_magnifier->setFixedWidth(kMagnifierWidth);
    m_magnifier->setFocusPolicy(Qt::NoFocus);
    connect(m_magnifier, &QPushButton::clicked, this, [this] { m_model.showSearch(); });

    m_progress = new qt::BusyIndicator(this);

    auto makeRecovery = [this](QMenu*& menu) {
        auto* button = new QToolButton(this);
        qt::SymbolWidgets::show(*button, ShelfSymbols::pendingReload, kButtonSymbolPixels, labelColor());
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // As wide as the panel's sizing counts the menu where it stands beside the strip.
        button->setFixedWidth(static_cast<int>(MenuBarAccessPanelLayout::pendingMenuWidth));
        menu = new QMenu(button);
        // The pending applications' entries carry help.
        menu->setToolTipsVisible(true);
        qt::drawAsPlatformMenu(*menu);
        button->setMenu(menu);
        qt::PopUpMenu::openOverOnPress(*button, *menu);
        return button;
    };
    m_centeredRecovery = makeRecovery(m_centeredRecoveryMenu);
    m_trailingRecovery = makeRecovery(m_trailingRecoveryMenu);
    m_emptyText = new QLabel(this);
    m_emptyText->setAlignment(Qt::AlignCenter);
    // The strip's least room is narrower than some languages' one line: the text wraps there.
    m_emptyText->setWordWrap(true);
    m_emptyText->setFont(pointSized(font(), 10));
    m_emptyText->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 140);"));

    m_organize = new QPushButton(this);
    m_organize->setFont(controlFont(font(), kSmallControlPixels));
    m_organize->setFocusPolicy(Qt::NoFocus);
    connect(m_organize, &QPushButton::clicked, this, [this] { m_controller.organizeInPreferences(); });
    connect(m_permissionButton, &QPushButton::clicked, this, [this] { m_model.openAccessibilitySettings(); });

    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(8);
    mainRow->addWidget(m_permission, 1);
    mainRow->addWidget(m_picker);
    mainRow->addWidget(m_searchField);
    mainRow->addWidget(m_magnifier);
    // The small spinner, centred in the room the strip would take.
    mainRow->addWidget(m_progress, 1, Qt::AlignCenter);
    mainRow->addWidget(m_centeredRecovery, 1, Qt::AlignCenter);
    mainRow->addWidget(m_emptyText, 1);
    mainRow->addWidget(m_trailingRecovery);
    mainRow->addWidget(m_organize);
    m_mainRow = mainRow;

    m_errorLine = new QWidget(this);
    // At most two lines: a longer text ends in "…" rather than being cut off.
    m_errorText = new ElidedLabel(2, m_errorLine);
    m_errorText->setFont(pointSized(font(), 10));
    m_errorText->setStyleSheet(QStringLiteral("color: rgb(255, 59, 48);"));
    m_errorText->setMaximumHeight(m_errorText->fontMetrics().lineSpacing() * 2);
    m_showAll = new QPushButton(m_errorLine);
    m_showAll->setFont(controlFont(font(), kSmallControlPixels));
    m_showAll->setFocusPolicy(Qt::NoFocus);
    connect(m_showAll, &QPushButton::clicked, this, [this] {
        m_controller.close();
        StatusBarController::shared().expandBar(true, true);
    });
    auto* errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(0, 0, 0, 0);
    // The button follows the text, which grows to its one-line width and wraps only when the
    // row is narrower; the room left stays empty after the button.
    errorRow->addWidget(m_errorText, 1);
    errorRow->addWidget(m_showAll);
    errorRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    column->addLayout(mainRow, 1);
    column->addWidget(m_errorLine);

    auto later = [this] { renderSoon(); };
    m_subscriptions.push_back(m_model.onWillChange(later));
    m_subscriptions.push_back(StatusItemManager::shared().onOtherRunningItemsChange([later](const auto&) { later(); }));
    m_subscriptions.push_back(LocalizationManager::shared().objectWillChange().connect(later));
    // Coming back to the program may mean the permission was granted meanwhile. Only once the
    // shelf has opened: content made ahead of the first opening leaves the scans to it.
    m_subscriptions.push_back(env.notifications().addObserver(
        std::string(platform::kApplicationDidBecomeActive), [this](const platform::Notification&) {
            if (m_controller.panel() && m_env.accessibility().isProcessTrusted() != m_model.trusted())
                m_model.refresh(true, false);
        }));
    render();
}

MenuBarAccessView::~MenuBarAccessView() = default;

void MenuBarAccessView::install(ViewMakers& makers)
{
    makers.install<MenuBarAccessController>([](MenuBarAccessController& controller) {
        return qt::makeWidgetView<MenuBarAccessView>(Environment::current(), controller);
    });
}

void MenuBarAccessView::chooseTier(MenuBarAccessTier tier)
{
    const bool changed = tier != m_model.selectedTier();
    m_model.setSelectedTier(tier);
    // The highlighted item may not be listed any more; Return then opens the first one.
    if (changed)
        m_model.setKeyboardSelectionID(std::nullopt);
}

void MenuBarAccessView::search(std::string query)
{
    if (query == m_model.query())
        return;
    m_model.setQuery(std::move(query));
    m_model.setKeyboardSelectionID(std::nullopt);
}

void MenuBarAccessView::renderSoon()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    QPointer<MenuBarAccessView> guard(this);
    m_env.mainQueue().async([guard] {
        if (guard && guard->m_renderPending)
            guard->renderIfShown();
    });
}

void MenuBarAccessView::renderIfShown()
{
    // A closed shelf still follows its model, which every scan of the preferences window's list
    // changes: drawing 2,000 items nobody sees would hold up that window.
    if (isVisible()) {
        render();
        return;
    }
    m_renderPending = false;
    m_stale = true;
}

void MenuBarAccessView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stale)
        render();
}

void MenuBarAccessView::render()
{
    m_renderPending = false;
    m_stale = false;
    setFixedSize(static_cast<int>(m_model.viewportWidth()), static_cast<int>(m_model.panelHeight()));

    const bool trusted = m_model.trusted();
    const auto filtered = m_model.filtered();
    const auto recoveryItems = m_model.recoveryItems();
    const bool offersRecovery = m_model.offersRecovery();
    const bool busy = m_model.isLoading() || m_model.isDiscovering();

    m_permission->setVisible(!trusted);
    PlainText::show(*m_permissionNote, localized("iconbar.permission_note"));
    PlainText::show(*m_permissionButton, localized("iconbar.permission"));

    m_picker->setVisible(trusted);
    renderPicker();
    const bool expanded = m_model.searchExpanded();
    m_searchField->setVisible(trusted && expanded);
    m_searchField->setPlaceholderText(localized("iconbar.search"));
    m_searchField->setAccessibleName(localized("iconbar.search"));
    if (m_searchField->text().toStdString() != m_model.query())
        m_searchField->setText(qs(m_model.query()));
    m_magnifier->setVisible(trusted && !expanded);
    m_magnifier->setToolTip(localized("iconbar.search") + QStringLiteral(" (⌘F)"));
    m_magnifier->setAccessibleName(localized("iconbar.search"));

    // The content area: the first case that holds.
    m_progress->setVisible(trusted && busy);
    const bool stripShown = trusted && !busy && !filtered.empty();
    if (m_strip || stripShown)
        strip().setVisible(stripShown);
    m_centeredRecovery->setVisible(trusted && !busy && filtered.empty() && offersRecovery);
    m_emptyText->setVisible(trusted && !busy && filtered.empty() && !offersRecovery);
    PlainText::show(*m_emptyText, localized(m_model.items().empty() ? "iconbar.empty" : "iconbar.no_results"));
    renderStrip(filtered);
    renderRecoveryMenu(*m_centeredRecovery, *m_centeredRecoveryMenu, recoveryItems);
    m_trailingRecovery->setVisible(m_model.pendingMenuInRow());
    renderRecoveryMenu(*m_trailingRecovery, *m_trailingRecoveryMenu, recoveryItems);

    // The button reads "Organize"; its help and its name for Accessibility say what it opens.
    PlainText::show(*m_organize, localized("iconbar.organize"));
    // As wide as the panel's sizing counts it, whatever a style's least width for a button.
    m_organize->setFixedWidth(static_cast<int>(std::ceil(m_model.organizeWidth())));
    m_organize->setToolTip(localized("iconbar.organize_tip"));
    m_organize->setAccessibleName(localized("iconbar.organize_tip"));

    const auto& errorKey = m_model.errorKey();
    m_errorLine->setVisible(errorKey.has_value());
    PlainText::show(*m_errorText, errorKey ? localized(*errorKey) : QString());
    m_errorText->setMaximumWidth(std::max(1, m_errorText->fontMetrics().horizontalAdvance(m_errorText->text()) + 1));
    PlainText::show(*m_showAll, localized("menu_show_all"));
    // A small button at its ideal size: its title and the bezel, whatever a style's least width.
    m_showAll->setFixedWidth(m_showAll->fontMetrics().horizontalAdvance(m_showAll->text()) + kSmallButtonBezel);

    // Focus follows the field: given when a search is asked for, taken when the field closes.
    if (m_model.focusSearchRequest() != m_seenFocusRequest || expanded != m_seenSearchExpanded) {
        m_seenFocusRequest = m_model.focusSearchRequest();
        m_seenSearchExpanded = expanded;
        focusSearchLater();
    }
}

void MenuBarAccessView::renderPicker()
{
    m_picker->setFixedWidth(static_cast<int>(m_model.tierPickerWidth()));
    m_picker->setAccessibleName(localized("iconbar.title"));
    std::vector<QString> titles;
    int selected = -1;
    for (const auto tier : MenuBarAccessTiers::allCases) {
        if (tier == m_model.selectedTier())
            selected = static_cast<int>(titles.size());
        titles.push_back(localized(labelKey(tier)));
    }
    m_picker->display(titles, selected);
}

void MenuBarAccessView::renderStrip(const std::vector<const AccessibleStatusItem*>& filtered)
{
    m_unknownSystemIDs.clear();
    for (const auto& item : m_model.items()) {
        const auto& entry = item.entry;
        if (isAppleBundleID(entry.bundleID)
            && !SystemStatusPresentation::symbol(entry.bundleID, entry.title, entry.accessibilityIdentifier))
            m_unknownSystemIDs.push_back(entry.id);
    }
    m_shownItems = m_model.sharedItems();
    m_stripItems = filtered;
    std::optional<size_t> selected;
    const auto& selection = m_model.keyboardSelectionID();
    for (size_t index = 0; index < m_stripItems.size(); ++index)
        if (selection == m_stripItems[index]->entry.id)
            selected = index;
    if (!m_strip && m_stripItems.empty())
        return;
    strip().display(
        m_stripItems.size(),
        [this](
            size_t index) { return lookOf(*m_stripItems[index], m_unknownSystemIDs, m_model.keyboardSelectionID()); },
        selected);
}

ShelfStrip& MenuBarAccessView::strip()
{
    // Made when it first has items to show: a scroll area turns on Qt's gesture filtering of
    // every event from then on, which content made ahead of the first opening should not cost.
    if (!m_strip) {
        m_strip = new ShelfStrip(
            [this](size_t index) { m_controller.activate(AccessibleStatusItem(*m_stripItems.at(index))); }, this);
        m_mainRow->insertWidget(m_mainRow->indexOf(m_centeredRecovery), m_strip, 1);
        // Where it would stand had it been made with the rest: among the children (the order its
        // controls are listed in) and in the Tab order, right after the search.
        m_strip->stackUnder(m_centeredRecovery);
        setTabOrder(m_searchField, m_strip);
    }
    return *m_strip;
}

void MenuBarAccessView::renderRecoveryMenu(
    QToolButton& button, QMenu& menu, const std::vector<MenuBarAppItem::Ptr>& apps)
{
    button.setEnabled(!m_model.isDiscovering());
    button.setToolTip(localized("iconbar.pending"));
    button.setAccessibleName(localized("iconbar.pending"));
    menu.clear();
    PlainText::show(*menu.addAction(QString(), this, [this] { m_controller.discoverHiddenItems(); }),
        localized("iconbar.discover"));
    if (apps.empty())
        return;
    menu.addSection(localized("iconbar.pending"));
    for (const auto& app : apps) {
        auto* action = menu.addAction(QString(), this, [this, app] { m_controller.recover(*app); });
        PlainText::show(*action, qs(app->name()));
        action->setToolTip(localized("iconbar.recover_tip"));
    }
}

void MenuBarAccessView::focusSearchLater()
{
    QPointer<MenuBarAccessView> guard(this);
    m_env.mainQueue().async([guard] {
        if (!guard)
            return;
        if (guard->m_model.searchExpanded())
            guard->m_searchField->setFocus();
        else if (guard->m_searchField->hasFocus())
            guard->setFocus();
    });
}

void MenuBarAccessView::paintEvent(QPaintEvent*)
{
    ViewParts::paintHudCard(*this, 12);
}

void MenuBarAccessView::keyPressEvent(QKeyEvent* event)
{
    // Escape that reached the view: clear the search, then close it, then close the shelf.
    if (event->key() == Qt::Key_Escape) {
        if (!m_model.dismissSearch())
            m_controller.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tovalin
