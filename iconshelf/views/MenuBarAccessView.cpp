#include "iconshelf/views/MenuBarAccessView.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "app/PreferenceTab.h"
#include "app/ViewMakers.h"
#include "app/views/PlainText.h"
#include "iconshelf/MenuBarAccessController.h"
#include "iconshelf/MenuBarAccessEntry.h"
#include "iconshelf/MenuBarAccessModel.h"
#include "iconshelf/SystemStatusPresentation.h"
#include "model/StatusItemManager.h"
#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/SystemLooks.h"
#include "platform/qt/WidgetView.h"
#include "statusbar/StatusBarController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tovalin {

/// How one cell of the strip looks: what it shows and what it is called.
struct ShelfCellLook {
    std::string id;
    /// The item's name and title: its help text and accessible name.
    QString name;
    enum class Kind {
        symbol,
        badge,
        appIcon,
    } kind;
    /// The symbol's glyph, the badge's text, or the application's initial.
    QString face;
    bool selected = false;
};

namespace {

constexpr int kCellWidth = 38;
constexpr int kCellHeight = 40;
constexpr int kStripHeight = 40;
constexpr int kSearchFieldWidth = 160;
constexpr int kMagnifierWidth = 28;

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

    // The permission request.
    m_permission = new QWidget(this);
    m_lockSymbol = new QLabel(m_permission);
    m_lockSymbol->setTextFormat(Qt::PlainText);
    m_lockSymbol->setText(qt::SystemLooks::symbolGlyph("lock.shield"));
    m_lockSymbol->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 140);"));
    m_permissionNote = new QLabel(m_permission);
    m_permissionNote->setWordWrap(true);
    m_permissionNote->setFont(pointSized(font(), 12));
    m_permissionButton = new QPushButton(m_permission);
    auto* permissionRow = new QHBoxLayout(m_permission);
    permissionRow->setContentsMargins(0, 0, 0, 0);
    permissionRow->setSpacing(8);
    permissionRow->addWidget(m_lockSymbol);
    permissionRow->addWidget(m_permissionNote, 1);
    permissionRow->addWidget(m_permissionButton);

    // The tier picker: one checkable segment per tier, in the picker's order.
    m_picker = new QWidget(this);
    m_tiers = new QButtonGroup(m_picker);
    m_tiers->setExclusive(true);
    auto* segments = new QHBoxLayout(m_picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    for (size_t i = 0; i < MenuBarAccessTiers::allCases.size(); ++i) {
        auto* segment = new QPushButton(m_picker);
        segment->setCheckable(true);
        segment->setFont(pointSized(font(), 11));
        segment->setFocusPolicy(Qt::NoFocus);
        m_tiers->addButton(segment, static_cast<int>(i));
        segments->addWidget(segment, 1);
    }
    connect(m_tiers, &QButtonGroup::idClicked, this,
        [this](int index) { chooseTier(MenuBarAccessTiers::allCases[static_cast<size_t>(index)]); });

    m_searchField = new QLineEdit(this);
    m_searchField->setFixedWidth(kSearchFieldWidth);
    // Far longer than any item's name; far past it the field's own editing takes seconds a key.
    m_searchField->setMaxLength(256);
    m_searchField->setClearButtonEnabled(false);
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) { search(text.toStdString()); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { m_controller.activateSelection(); });
    m_magnifier = new QPushButton(qt::SystemLooks::symbolGlyph("magnifyingglass"), this);
    m_magnifier->setFixedWidth(kMagnifierWidth);
    m_magnifier->setFocusPolicy(Qt::NoFocus);
    connect(m_magnifier, &QPushButton::clicked, this, [this] { m_model.showSearch(); });

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);

    m_strip = new QScrollArea(this);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setFixedHeight(kStripHeight);
    m_strip->setMinimumWidth(40);
    m_strip->setWidgetResizable(true);
    m_strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_stripContent = new QWidget;
    m_cells = new QHBoxLayout(m_stripContent);
    m_cells->setContentsMargins(2, 0, 2, 0);
    m_cells->setSpacing(6);
    m_cells->addStretch(1);
    m_strip->setWidget(m_stripContent);

    auto makeRecovery = [this](QMenu*& menu) {
        auto* button = new QToolButton(this);
        button->setText(qt::SystemLooks::symbolGlyph("arrow.clockwise"));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        menu = new QMenu(button);
        // The pending applications' entries carry help.
        menu->setToolTipsVisible(true);
        button->setMenu(menu);
        return button;
    };
    m_centeredRecovery = makeRecovery(m_centeredRecoveryMenu);
    m_trailingRecovery = makeRecovery(m_trailingRecoveryMenu);
    m_emptyText = new QLabel(this);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setFont(pointSized(font(), 10));
    m_emptyText->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 140);"));

    m_organize = new QPushButton(this);
    m_organize->setFont(pointSized(font(), 11));
    m_organize->setFocusPolicy(Qt::NoFocus);
    connect(m_organize, &QPushButton::clicked, this, [this] {
        m_controller.close();
        m_env.defaults().set(kPreferenceTabDefaultsKey, rawValue(PreferenceTab::items));
        StatusBarController::shared().openPreferences();
    });
    connect(m_permissionButton, &QPushButton::clicked, this, [this] { m_model.openAccessibilitySettings(); });

    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(8);
    mainRow->addWidget(m_permission, 1);
    mainRow->addWidget(m_picker);
    mainRow->addWidget(m_searchField);
    mainRow->addWidget(m_magnifier);
    mainRow->addWidget(m_progress, 1);
    mainRow->addWidget(m_strip, 1);
    mainRow->addWidget(m_centeredRecovery, 1, Qt::AlignCenter);
    mainRow->addWidget(m_emptyText, 1);
    mainRow->addWidget(m_trailingRecovery);
    mainRow->addWidget(m_organize);

    m_errorLine = new QWidget(this);
    m_errorText = new QLabel(m_errorLine);
    m_errorText->setWordWrap(true);
    m_errorText->setFont(pointSized(font(), 10));
    m_errorText->setStyleSheet(QStringLiteral("color: rgb(255, 59, 48);"));
    m_errorText->setMaximumHeight(m_errorText->fontMetrics().lineSpacing() * 2);
    m_showAll = new QPushButton(m_errorLine);
    m_showAll->setFont(pointSized(font(), 11));
    m_showAll->setFocusPolicy(Qt::NoFocus);
    connect(m_showAll, &QPushButton::clicked, this, [this] {
        m_controller.close();
        StatusBarController::shared().expandBar(true, true);
    });
    auto* errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->addWidget(m_errorText, 1);
    errorRow->addWidget(m_showAll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    column->addLayout(mainRow, 1);
    column->addWidget(m_errorLine);

    auto later = [this] { renderSoon(); };
    m_subscriptions.push_back(m_model.onWillChange(later));
    m_subscriptions.push_back(StatusItemManager::shared().onOtherRunningItemsChange([later](const auto&) { later(); }));
    m_subscriptions.push_back(LocalizationManager::shared().objectWillChange().connect(later));
    // Coming back to the program may mean the permission was granted meanwhile.
    m_subscriptions.push_back(env.notifications().addObserver(
        std::string(platform::kApplicationDidBecomeActive), [this](const platform::Notification&) {
            if (m_env.accessibility().isProcessTrusted() != m_model.trusted())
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
            guard->render();
    });
}

void MenuBarAccessView::render()
{
    m_renderPending = false;
    setFixedSize(static_cast<int>(m_model.viewportWidth()), static_cast<int>(m_model.panelHeight()));

    const bool trusted = m_model.trusted();
    const auto filtered = m_model.filtered();
    const auto recoveryItems = m_model.recoveryItems();
    const bool othersRunning = !StatusItemManager::shared().otherRunningItems().empty();
    const bool offersRecovery = othersRunning || !recoveryItems.empty();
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
    m_strip->setVisible(trusted && !busy && !filtered.empty());
    m_centeredRecovery->setVisible(trusted && !busy && filtered.empty() && offersRecovery);
    m_emptyText->setVisible(trusted && !busy && filtered.empty() && !offersRecovery);
    PlainText::show(*m_emptyText, localized(m_model.items().empty() ? "iconbar.empty" : "iconbar.no_results"));
    renderStrip();
    renderRecoveryMenu(*m_centeredRecovery, *m_centeredRecoveryMenu);
    m_trailingRecovery->setVisible(trusted && !filtered.empty() && offersRecovery);
    renderRecoveryMenu(*m_trailingRecovery, *m_trailingRecoveryMenu);

    // The button reads "Organize"; its help and its name for Accessibility say what it opens.
    PlainText::show(*m_organize, localized("iconbar.organize"));
    m_organize->setToolTip(localized("iconbar.organize_tip"));
    m_organize->setAccessibleName(localized("iconbar.organize_tip"));

    const auto& errorKey = m_model.errorKey();
    m_errorLine->setVisible(errorKey.has_value());
    PlainText::show(*m_errorText, errorKey ? localized(*errorKey) : QString());
    PlainText::show(*m_showAll, localized("menu_show_all"));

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
    for (size_t i = 0; i < MenuBarAccessTiers::allCases.size(); ++i) {
        const auto tier = MenuBarAccessTiers::allCases[i];
        auto* segment = m_tiers->button(static_cast<int>(i));
        PlainText::show(*segment, localized(labelKey(tier)));
        segment->setChecked(tier == m_model.selectedTier());
        qt::AccessibleSelection::set(*segment, tier == m_model.selectedTier());
    }
}

void MenuBarAccessView::renderStrip()
{
    const auto filtered = m_model.filtered();
    std::vector<std::string> unknownSystemIDs;
    for (const auto& item : m_model.items()) {
        const auto& entry = item.entry;
        if (isAppleBundleID(entry.bundleID)
            && !SystemStatusPresentation::symbol(entry.bundleID, entry.title, entry.accessibilityIdentifier))
            unknownSystemIDs.push_back(entry.id);
    }
    // The cells are made anew for every rendering: there are only as many as fit the menu bar.
    while (m_cells->count() > 1) {
        auto* item = m_cells->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_cellIDs.clear();
    QWidget* selected = nullptr;
    for (const auto* item : filtered) {
        const auto look = lookOf(*item, unknownSystemIDs, m_model.keyboardSelectionID());
        auto* cell = makeCell(look);
        m_cells->insertWidget(m_cells->count() - 1, cell);
        m_cellIDs.push_back(look.id);
        const AccessibleStatusItem chosen = *item;
        connect(static_cast<QToolButton*>(cell), &QToolButton::clicked, this,
            [this, chosen] { m_controller.activate(chosen); });
        if (look.selected)
            selected = cell;
    }
    if (selected) {
        m_stripContent->adjustSize();
        m_strip->ensureWidgetVisible(selected, m_strip->viewport()->width() / 2, 0);
    }
}

QWidget* MenuBarAccessView::makeCell(const ShelfCellLook& look)
{
    auto* cell = new QToolButton(m_stripContent);
    cell->setFixedSize(kCellWidth, kCellHeight);
    cell->setAutoRaise(true);
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setObjectName(QString::fromStdString(look.id));
    PlainText::show(*cell, look.face);
    PlainText::setToolTip(*cell, look.name);
    cell->setAccessibleName(look.name);
    QString style = QStringLiteral("QToolButton { border: none; border-radius: 6px; %1 }")
                        .arg(look.selected ? QStringLiteral("background: rgba(0, 122, 255, 51);") : QString());
    switch (look.kind) {
    case ShelfCellLook::Kind::symbol:
        cell->setFont(pointSized(font(), 15, QFont::Medium));
        break;
    case ShelfCellLook::Kind::badge:
        cell->setFont(pointSized(font(), 9, QFont::DemiBold));
        style += QStringLiteral("QToolButton { background: rgba(0, 0, 0, 20); margin: 8px 1px; border-radius: 5px; }");
        break;
    case ShelfCellLook::Kind::appIcon:
        cell->setFont(pointSized(font(), 12, QFont::Bold));
        style += QStringLiteral("QToolButton { color: white; background: rgb(88, 86, 214); margin: 9px 8px; "
                                "border-radius: 5px; }");
        break;
    }
    cell->setStyleSheet(style);
    return cell;
}

void MenuBarAccessView::renderRecoveryMenu(QToolButton& button, QMenu& menu)
{
    button.setEnabled(!m_model.isDiscovering());
    button.setToolTip(localized("iconbar.pending"));
    button.setAccessibleName(localized("iconbar.pending"));
    menu.clear();
    PlainText::show(*menu.addAction(QString(), this, [this] { m_controller.discoverHiddenItems(); }),
        localized("iconbar.discover"));
    const auto apps = m_model.recoveryItems();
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, QColor(246, 246, 246, 242));
    painter.setPen(QColor(0, 0, 0, 40));
    painter.drawPath(path);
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
