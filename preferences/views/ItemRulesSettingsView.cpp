/*
 * Draws the page that gives each application its menu bar tier and keeps it in step with the
 * inventory, the placement ledger and the bar. Drawing goes through render(), which reads the
 * shared controllers and pushes texts, visibility and the listing into widgets that, but for the
 * zones page, the constructor builds once. Changes published elsewhere pass through renderSoon(),
 * which folds a burst into one queued draw; the page's own clicks and edits draw at once.
 * showZones() switches between the list and the zones page before the rest is drawn.
 */
#include "preferences/views/ItemRulesSettingsView.h"

#include "app/CountedText.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/NotificationNames.h"
#include "app/TextFormat.h"
#include "guidance/PlacementGuideController.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/MenuBarPlacementLedger.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/ProminentButtonStyle.h"
#include "platform/qt/SegmentedControl.h"
#include "platform/qt/SymbolWidgets.h"
#include "preferences/ItemListPresentation.h"
#include "preferences/ItemListingRules.h"
#include "preferences/views/ItemRulesListBox.h"
#include "preferences/views/ItemSearchField.h"
#include "preferences/views/PreferencePageHeader.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"
#include "preferences/views/TierFilterRowBox.h"
#include "preferences/views/ZonesArrangementPage.h"
#include "statusbar/StatusBarController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tovalin {

namespace {

// The room between the refresh symbol and its title.
constexpr int kRefreshSymbolGap = 5;

using PreferenceText::localized;
namespace Presentation = ItemListPresentation;

constexpr double kFilterRowSpacing = 8;

/// Keeps a wrapped label as tall as all its lines at its width: inside a row, a wrapped label
/// otherwise keeps the height of its first layout when a longer text (another language) arrives.
void keepWrappedHeight(QLabel& label)
{
    // The label's maximum caps the result: with lines of 16 px and a limit of two lines, a text of
    // three lines (48) gives 32.
    const int wrapped = std::min(label.heightForWidth(label.width()), label.maximumHeight());
    // heightForWidth() gives -1 when the height does not depend on the width, which is no usable
    // minimum. The second test lets a call from resizeEvent() settle once the height fits.
    if (wrapped > 0 && label.minimumHeight() != wrapped)
        label.setMinimumHeight(wrapped);
}

// Measures itself again on each resize, since a new width can break the text into another number
// of lines. A new text at the same width may bring no resize, so render() also calls
// keepWrappedHeight() for the banners it shows.
class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent)
        : QLabel(parent)
    {
        setWordWrap(true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        keepWrappedHeight(*this);
    }
};

/// A banner: a symbol, a text that wraps, and a small button at the end, on a faint tint.
QWidget* banner(std::string_view symbol, const QColor& tint, double alpha, PreferenceText::Style style, QLabel*& text,
    QPushButton*& button)
{
    // Made without a parent; the layout it is added to gives it one, and the frame owns what is
    // inside.
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("ItemRulesBanner"));
    frame->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the tint off the labels and the button inside. The
    // alpha goes from 0..1 to 0..255 with the fraction cut off: 0.1 gives 25, 0.08 gives 20.
    frame->setStyleSheet(QStringLiteral("QWidget#ItemRulesBanner { background: rgba(%1, %2, %3, %4); "
                                        "border-radius: 8px; }")
                             .arg(tint.red())
                             .arg(tint.green())
                             .arg(tint.blue())
                             .arg(static_cast<int>(alpha * 255.0)));
    auto* icon = new QLabel(frame);
    PreferenceText::showSymbol(*icon, symbol, tint, 13, QFont::Normal);
    icon->setAccessibleName(QString());
    text = new WrappingLabel(frame);
    text->setFont(PreferenceText::textFont(text->font(), style));
    button = new QPushButton(frame);
    button->setFont(PreferenceText::textFont(button->font(), PreferenceText::Style::caption));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(text, 1);
    // Comes on top of the row's own spacing: the text and the button stand 16 px apart, the symbol
    // and the text 8.
    row->addSpacing(8);
    row->addWidget(button);
    return frame;
}

QLabel* secondaryNote()
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setFont(PreferenceText::textFont(label->font(), PreferenceText::Style::caption));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PreferenceText::secondaryColor());
    label->setPalette(palette);
    return label;
}

} // namespace

// Builds the widgets before anything can draw, because render() reaches into nearly all of them.
// The closing render() also makes the first choice between list and zones, as m_listShown starts
// false and m_zones null.
ItemRulesSettingsView::ItemRulesSettingsView(Environment& env, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("ItemRulesSettingsView"));
    using PreferenceText::systemColor;
    m_header = new PreferencePageHeader(env, PreferenceSymbols::itemsHeader, systemColor("systemCyan"));
    m_revealedNote = secondaryNote();
    m_unplacedBanner = banner(PreferenceSymbols::unplacedBanner, systemColor("systemOrange"), 0.1,
        PreferenceText::Style::body, m_unplacedText, m_unplacedAction);
    qt::applyBorderedStyle(*m_unplacedAction);
    // Two lines at most; keepWrappedHeight() respects this limit, so a longer text does not make
    // the banner taller.
    m_unplacedText->setMaximumHeight(m_unplacedText->fontMetrics().lineSpacing() * 2);
    m_foldingBanner = banner(PreferenceSymbols::foldingBanner, systemColor("controlAccentColor"), 0.08,
        PreferenceText::Style::callout, m_foldingText, m_repairOrder);
    qt::applyProminentStyle(*m_repairOrder);

    m_listPart = new QWidget;
    // The Show event of this inner widget, not of the page, tells that the list came on screen: it
    // comes when showZones() reveals the part and when the window opens again, but not while the
    // zones page stands in.
    m_listPart->installEventFilter(this);
    m_filter = new qt::SegmentedControl([this](int index) { setSelectedFilter(index); });
    m_filter->setFont(PreferenceText::textFont(m_filter->font(), PreferenceText::Style::caption));
    // Each edit returns to the field through render() and its display(), which leaves an equal
    // text alone, so typing is not disturbed.
    m_search = new ItemSearchField(env, [this](const QString& text) { setSearchText(text); });
    m_refresh = new QPushButton;
    qt::applyBorderedStyle(*m_refresh);
    // One height for the row: the field's own text box would stand taller than the button.
    m_search->setFixedHeight(m_refresh->sizeHint().height());
    auto* filterRow = new TierFilterRowBox(kFilterRowSpacing);
    filterRow->addWidget(m_filter);
    filterRow->addWidget(m_search);
    filterRow->addWidget(m_refresh);
    auto* filterRowHost = new QWidget;
    filterRowHost->setLayout(filterRow);
    // The box only asks for a change; the state is kept here and reaches it with the next
    // display().
    m_list = new ItemRulesListBox({[this] {
                                       m_showOtherRunning = !m_showOtherRunning;
                                       render();
                                   },
        [this] { setSearchText(QString()); }});
    m_footer = secondaryNote();
    m_footer->setMaximumHeight(m_footer->fontMetrics().lineSpacing() * 3);
    auto* listColumn = new QVBoxLayout(m_listPart);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(10);
    listColumn->addWidget(filterRowHost);
    listColumn->addWidget(m_list, 1);
    listColumn->addWidget(m_footer);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 16, 28, 12);
    column->setSpacing(10);
    column->addWidget(m_header);
    column->addWidget(m_revealedNote);
    column->addWidget(m_unplacedBanner);
    column->addWidget(m_foldingBanner);
    // showZones() appends the zones page after this part with the same stretch; as one of the two
    // is hidden or absent, the other gets all the height left.
    column->addWidget(m_listPart, 1);

    connect(m_unplacedAction, &QPushButton::clicked, this, [] { PlacementGuideController::shared().startSlotTour(); });
    connect(m_repairOrder, &QPushButton::clicked, this, [] { StatusBarController::shared().repairMenuBarOrder(); });
    connect(m_refresh, &QPushButton::clicked, this, [] { StatusItemManager::shared().scanRunningApplications(); });

    // Drawing waits for a later queue turn, so it never runs inside a publisher's callback, where
    // a value announced ahead of its change would still read as the old one.
    auto later = [this] { renderSoon(); };
    m_subscriptions.push_back(StatusItemManager::shared().onWillChange(later));
    m_subscriptions.push_back(
        MenuBarPlacementLedger::shared().onSnapshotDidChange([later](const PlacementLedgerSnapshot&) { later(); }));
    auto& bar = StatusBarController::shared();
    // The published value is ignored, because render() reads the state it needs when it runs.
    for (const auto* published :
        {&bar.foldingEffective(), &bar.isExpanded(), &bar.isDeepExpanded(), &bar.alwaysVisibleAnchorReady()})
        m_subscriptions.push_back(published->onDidChange([later](const bool&) { later(); }));
    m_subscriptions.push_back(env.notifications().addObserver(
        std::string(NotificationNames::nativeVisibilityAvailabilityDidChange), [later](const auto&) { later(); }));
    m_subscriptions.push_back(PreferenceText::followLanguage(env, *this, [this] { render(); }));
    render();
}

ItemRulesSettingsView::~ItemRulesSettingsView() = default;

void ItemRulesSettingsView::setSelectedFilter(int filter)
{
    // Choosing the current filter again must not throw the list back to its top.
    if (filter == m_selectedFilter)
        return;
    m_selectedFilter = filter;
    refreshObservedZones();
    render();
    // Another filter is another list, shown from its top.
    m_list->scrollToTop();
}

void ItemRulesSettingsView::setSearchText(const QString& text)
{
    m_searchText = text;
    render();
}

void ItemRulesSettingsView::showFocusedBundle(const std::string& bundleID)
{
    // Comes before render(), so this draw already has the search cleared and All selected; the
    // scroll it queues runs afterwards.
    focusOn(bundleID);
    render();
}

void ItemRulesSettingsView::renderSoon()
{
    // One queued turn serves all changes until it runs: five in a row give one draw.
    if (m_renderPending)
        return;
    m_renderPending = true;
    // The page may be deleted before the queue gets to this; the pointer is null then.
    QPointer<ItemRulesSettingsView> guard(this);
    m_env.mainQueue().async([guard] {
        if (guard && guard->m_renderPending)
            guard->render();
    });
}

void ItemRulesSettingsView::render()
{
    // Cleared first, so a change published during this draw can queue another. It also tells a
    // turn already queued by renderSoon() that nothing is left to draw.
    m_renderPending = false;
    auto& inventory = StatusItemManager::shared();
    const bool native = NativeVisibilityEngine::shared().isAvailable();
    const bool zones = inventory.showsZonesPage();

    std::optional<QString> help;
    if (const auto helpKey = Presentation::headerHelpKey(native, zones))
        help = localized(*helpKey);
    m_header->setTexts(localized("tab_items"), localized(Presentation::headerSubtitleKey(native)), help);
    PreferenceText::display(*m_revealedNote, localized("revealed_overflow_note"));
    m_revealedNote->setVisible(!native);

    // Comes before the inputs are read: on a visible page, revealing the list part runs
    // listCameOnScreen() within this call.
    showZones(zones);
    if (!zones) {
        // The list's hook on a change of the number of applications (coming on screen has its own).
        const size_t count = inventory.items().size();
        // The new count is stored before the zones are asked for, so a draw brought on by that
        // finds no difference and does not ask again.
        if (count != m_lastItemCount) {
            m_lastItemCount = count;
            refreshObservedZones();
        }
        // Comes before the listing is made, so the reset filter and search already count in this
        // draw. While the zones page shows, a request is left waiting.
        consumeFocusRequest();
    }

    // The listing points into these inputs, so they must live until m_list->display() has
    // returned.
    const auto inputs = ItemListingRules::Inputs::fromInventory();
    const auto unplaced = ItemListingRules::unplacedPinnedCount(inputs);
    const auto& localization = LocalizationManager::shared();
    m_unplacedBanner->setVisible(Presentation::showsUnplacedPinnedBanner(m_env.system().osMajorVersion(), unplaced));
    PreferenceText::display(
        *m_unplacedText, PreferenceText::fromUtf8(countedText(localization, "mas_unplaced_count", unplaced)));
    // A hidden banner's text is measured when render shows it; wrapped at no width, a long
    // text costs milliseconds.
    if (!m_unplacedBanner->isHidden())
        keepWrappedHeight(*m_unplacedText);
    PreferenceText::display(*m_unplacedAction, localized("mas_unplaced_action"));

    const bool foldingEffective = StatusBarController::shared().foldingEffective().get();
    m_foldingBanner->setVisible(!foldingEffective);
    PreferenceText::display(*m_foldingText, localized("folding_ineffective_banner"));
    if (!m_foldingBanner->isHidden())
        keepWrappedHeight(*m_foldingText);
    m_foldingText->setToolTip(m_foldingText->text());
    PreferenceText::display(*m_repairOrder, localized("order_repair_action"));

    // With the zones page up, the listing, the counts and the filter row are not worked out; they
    // stay as last drawn until the list returns.
    if (zones) {
        m_zones->refresh();
        return;
    }
    const auto listing
        = ItemListingRules::list(inputs, {m_selectedFilter, m_searchText.toStdString(), m_showOtherRunning});
    // In the order of filterTitleKeys, whose index is also the filter's number: counts[1], the
    // folded ones, goes into the second title. A title key added without a count here would read
    // past the end.
    const int64_t counts[] = {listing.counts.all, listing.counts.folded, listing.counts.pinned, listing.counts.hidden};
    std::vector<QString> titles;
    for (size_t i = 0; i < Presentation::filterTitleKeys.size(); ++i) {
        titles.push_back(
            PreferenceText::fromUtf8(formatText(localization.tr(Presentation::filterTitleKeys[i]), {counts[i]})));
    }
    m_filter->display(
        titles, m_selectedFilter, Presentation::warningTabs(foldingEffective), localized("folding_ineffective_badge"));
    m_filter->setAccessibleName(localized("tab_items"));
    m_search->display(m_searchText, localized("search_placeholder"));
    const QString refresh = localized("refresh_action");
    qt::SymbolWidgets::show(*m_refresh, PreferenceSymbols::refresh, 14,
        m_refresh->palette().color(QPalette::ButtonText), refresh, kRefreshSymbolGap);
    m_refresh->setAccessibleName(refresh);
    // The content refers to two locals that end with this call, so the box cannot keep those
    // references after display().
    m_list->display({inputs, listing, m_selectedFilter, m_showOtherRunning, m_highlightedBundleID});
    PreferenceText::display(*m_footer, localized("tier_intent_explain"));
}

// Acts only on a change, so render() can call it each time. At the start neither side is up, and
// the first call sets up one of them.
void ItemRulesSettingsView::showZones(bool shown)
{
    if (shown) {
        if (m_zones)
            return;
        m_listShown = false;
        m_listPart->hide();
        m_zones = new ZonesArrangementPage;
        // The cast holds because the constructor gave this page a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout())->addWidget(m_zones, 1);
        return;
    }
    if (m_listShown)
        return;
    if (m_zones) {
        // Hidden first, so it dismisses the divider notice as it leaves.
        m_zones->hide();
        delete m_zones;
        m_zones = nullptr;
    }
    // Stored here so that render()'s check of the count finds no change; listCameOnScreen()
    // refreshes the zones for a list that comes on screen.
    m_lastItemCount = StatusItemManager::shared().items().size();
    m_listShown = true;
    m_listPart->show();
}

// Only watches: the event goes on to the base class, and the list part still handles its own Show.
bool ItemRulesSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listPart && event->type() == QEvent::Show)
        listCameOnScreen();
    return QWidget::eventFilter(watched, event);
}

void ItemRulesSettingsView::listCameOnScreen()
{
    // Every time, also when the window opens again on this page: the zones and the Icon Shelf's
    // catalog of items, which the listing rules read, may have changed while it was away.
    m_lastItemCount = StatusItemManager::shared().items().size();
    refreshObservedZones();
    MenuBarAccessController::shared().model().refresh(true, false);
}

void ItemRulesSettingsView::consumeFocusRequest()
{
    auto& inventory = StatusItemManager::shared();
    // Most draws have no request waiting and end here. Nothing is drawn from this method, since
    // render() is its caller and builds the listing afterwards.
    if (!inventory.focusBundleID())
        return;
    if (const auto bundleID = inventory.consumeFocusBundleID())
        focusOn(*bundleID);
}

void ItemRulesSettingsView::focusOn(const std::string& bundleID)
{
    m_highlightedBundleID = bundleID;
    m_searchText.clear();
    m_selectedFilter = 0;
    // After the list has been drawn for the cleared search and filter.
    QPointer<ItemRulesSettingsView> guard(this);
    // The identifier is copied, as the caller's string may be gone by then. m_listShown is asked
    // at that later time because a draw in between may have brought in the zones page.
    m_env.mainQueue().async([guard, bundleID] {
        if (guard && guard->m_listShown)
            guard->m_list->scrollToRow(bundleID);
    });
}

void ItemRulesSettingsView::refreshObservedZones()
{
    StatusItemManager::shared().refreshObservedZones();
}

// Goes by m_listShown rather than by what is on screen, so it answers the same while the window is
// closed.
ItemRulesListBox* ItemRulesSettingsView::listBox() const
{
    return m_listShown ? m_list : nullptr;
}

qt::SegmentedControl* ItemRulesSettingsView::tierFilter() const
{
    return m_listShown ? m_filter : nullptr;
}

ItemSearchField* ItemRulesSettingsView::searchField() const
{
    return m_listShown ? m_search : nullptr;
}

QLabel* ItemRulesSettingsView::revealedNote() const
{
    // isVisibleTo() asks whether the note would show if the page did, so a page not yet on screen
    // answers correctly too.
    return m_revealedNote->isVisibleTo(this) ? m_revealedNote : nullptr;
}

QWidget* ItemRulesSettingsView::unplacedBanner() const
{
    return m_unplacedBanner->isVisibleTo(this) ? m_unplacedBanner : nullptr;
}

QWidget* ItemRulesSettingsView::foldingBanner() const
{
    return m_foldingBanner->isVisibleTo(this) ? m_foldingBanner : nullptr;
}

QLabel* ItemRulesSettingsView::footer() const
{
    return m_listShown ? m_footer : nullptr;
}

} // namespace tovalin
