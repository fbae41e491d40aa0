/*
 * Shows the rules list in a bordered, scrolling box: a listed run, a run of other applications, a
 * reveal button, notes and an empty state, all built once and then shown or hidden. display()
 * fills in the texts, hands the entries to the two runs and collects the widgets to show;
 * arrange() orders the column, lays it out once and ends in bindVisibleRows(). Scrolling and
 * resizing lead to bindVisibleRows() too, which tells each run what part of it is in view. The
 * query methods answer from m_sequence, the widgets chosen by the last display(), so they report
 * nothing shown before the first one.
 */
#include "preferences/views/ItemRulesListBox.h"

#include "app/LocalizationManager.h"
#include "app/TextFormat.h"
#include "model/TextCase.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/SystemLooks.h"
#include "preferences/ItemListPresentation.h"
#include "preferences/views/ItemRuleRowView.h"
#include "preferences/views/ItemRuleRows.h"
#include "preferences/views/PreferenceText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

namespace tovalin {

namespace {

using PreferenceText::localized;

// Both the pen width of the painted border and part of the margin that keeps the scroll area off
// it.
constexpr int kBorder = 1;
constexpr double kRadius = 8;

// The label belongs to parent. Its colour is set through the palette, so no style sheet is
// involved.
QLabel* secondaryText(QWidget* parent, PreferenceText::Style style)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(PreferenceText::textFont(label->font(), style));
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, PreferenceText::secondaryColor());
    label->setPalette(secondary);
    return label;
}

} // namespace

// m_content starts without a parent, and setWidget() below hands it to the scroll area. The two
// runs are its children from the start but enter the column with the first arrange().
ItemRulesListBox::ItemRulesListBox(Actions actions, QWidget* parent)
    : QFrame(parent)
    , m_actions(std::move(actions))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_listed(new ItemRuleRows(m_content))
    , m_others(new ItemRuleRows(m_content))
{
    setObjectName(QStringLiteral("ItemRulesListBox"));
    m_content->setObjectName(QStringLiteral("ItemRulesListContent"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Takes up the height left over when the rows are shorter than the viewport, so they stay at
    // the top.
    m_column->addStretch(1);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long names are elided in their rows instead of
    // being scrolled sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_content);
    // The box's background shows through the column (the scroll area fills its widget's).
    m_content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Both sizes matter: the viewport's decides how much is seen, the content's how wide the rows
    // are. eventFilter() handles the two alike.
    m_scroll->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    auto* frame = new QVBoxLayout(this);
    // Inside the painted border, with a pixel to spare.
    frame->setContentsMargins(kBorder + 1, kBorder + 1, kBorder + 1, kBorder + 1);
    frame->addWidget(m_scroll);

    m_emptyNote = secondaryText(m_content, PreferenceText::Style::body);
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setContentsMargins(8, 16, 8, 16);
    // The slot carries the button's margins and the stretch that keeps it at the left, and it is
    // the slot that arrange() shows or hides.
    m_revealSlot = new QWidget(m_content);
    m_reveal = new QPushButton(m_revealSlot);
    m_reveal->setFont(PreferenceText::textFont(m_reveal->font(), PreferenceText::Style::caption));
    qt::applyBorderedStyle(*m_reveal);
    auto* revealRow = new QHBoxLayout(m_revealSlot);
    revealRow->setContentsMargins(8, 8, 8, 8);
    revealRow->addWidget(m_reveal);
    revealRow->addStretch(1);
    m_otherCaption = secondaryText(m_content, PreferenceText::Style::caption);
    m_otherCaption->setContentsMargins(8, 4, 8, 4);

    // Symbol, text and button share one parent, so the whole empty state is shown or hidden as a
    // single entry of the column.
    m_emptyState = new QWidget(m_content);
    auto* empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 40, 0, 40);
    empty->setSpacing(8);
    m_emptySymbol = new QLabel(m_emptyState);
    m_emptyText = secondaryText(m_emptyState, PreferenceText::Style::body);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_clearSearch = new QPushButton(m_emptyState);
    m_clearSearch->setFont(PreferenceText::textFont(m_clearSearch->font(), PreferenceText::Style::caption));
    qt::applyBorderedStyle(*m_clearSearch);
    empty->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    empty->addWidget(m_emptyText);
    empty->addWidget(m_clearSearch, 0, Qt::AlignHCenter);

    // None of these is in the column yet; left visible, they would lie over each other at the
    // content's origin until the first display().
    for (QWidget* widget : {static_cast<QWidget*>(m_emptyNote), m_revealSlot, static_cast<QWidget*>(m_otherCaption),
             m_emptyState, static_cast<QWidget*>(m_listed), static_cast<QWidget*>(m_others)})
        widget->hide();
    // Rows are made as they scroll into view.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { bindVisibleRows(); });

    // A click changes nothing in the box itself. It calls the owner's action, and the box looks
    // different only after another display().
    connect(m_reveal, &QPushButton::clicked, this, [this] { m_actions.toggleOtherRunning(); });
    connect(m_clearSearch, &QPushButton::clicked, this, [this] { m_actions.clearSearch(); });
}

ItemRulesListBox::~ItemRulesListBox() = default;

// Works in two steps: each branch fills its widgets and adds those to show to `sequence`, then the
// shared end sets the column's order. Both branches give both runs their entries, so neither keeps
// rows of an earlier listing.
void ItemRulesListBox::display(const Content& content)
{
    const auto& listing = content.listing;
    const bool native = content.inputs.nativeEngineAvailable;
    const auto texts = ItemRuleRowView::Texts::current(native);
    std::vector<QWidget*> sequence;
    sequence.reserve(listing.filteredItems.size() + listing.visibleOtherRunning.size() + 4);

    if (listing.showsEmptyState) {
        // Clicks count only where they can clear a search.
        m_emptyState->setAttribute(Qt::WA_TransparentForMouseEvents, !listing.hasSearch);
        const auto symbol = ItemListPresentation::emptyStateSymbol(listing.hasSearch);
        PreferenceText::showSymbol(*m_emptySymbol, symbol, PreferenceText::secondaryColor(), 24, QFont::Normal);
        // The label shows the symbol as a drawing, so its name is kept for emptySymbol().
        m_emptySymbolName = PreferenceText::fromUtf8(symbol);
        PreferenceText::display(*m_emptyText,
            localized(ItemListPresentation::emptyStateTextKey(content.selectedFilter, listing.hasSearch)));
        PreferenceText::display(*m_clearSearch, localized("search_clear"));
        m_clearSearch->setVisible(listing.hasSearch);
        sequence.push_back(m_emptyState);
        // Without this, rowWithIdentity() and scrollToRow() would look up indices that belong to
        // the previous listing.
        m_listedIdentities.clear();
        m_listed->display({}, std::nullopt, native, texts);
        m_others->display({}, std::nullopt, native, texts);
    } else {
        const auto& localization = LocalizationManager::shared();
        // Only the title that offers to reveal carries a number: with 3 applications to reveal, 3
        // is formatted into it.
        const std::string revealTitle = content.showOtherRunning
            ? localization.tr(ItemListPresentation::revealButtonTitleKey(true))
            : formatText(localization.tr(ItemListPresentation::revealButtonTitleKey(false)),
                {static_cast<int64_t>(content.inputs.revealableOtherRunning.size())});
        PreferenceText::display(*m_reveal, PreferenceText::fromUtf8(revealTitle));
        // Here the button comes right after the note. The later push of m_revealSlot asks for a
        // non-empty list, so the slot enters the sequence at most once.
        if (listing.filteredItems.empty() && listing.canRevealOthers) {
            PreferenceText::display(*m_emptyNote, localized("empty_list_next"));
            sequence.push_back(m_emptyNote);
            sequence.push_back(m_revealSlot);
        }
        std::vector<ItemListingRules::Entry> listed;
        listed.reserve(listing.filteredItems.size());
        std::optional<size_t> focused;
        m_listedIdentities.clear();
        for (const auto* entry : listing.filteredItems) {
            std::string identity = TextCase::lowercased(entry->item->bundleId());
            // The identity is lower-cased and the comparison is exact, so highlightedBundleID has
            // to arrive in lower case to match.
            if (content.highlightedBundleID == identity)
                focused = listed.size();
            // listed.size() is read before the push, so it is this entry's index in the run: 0 for
            // the first, 1 for the next.
            m_listedIdentities.emplace(std::move(identity), listed.size());
            listed.push_back(*entry);
        }
        m_listed->display(std::move(listed), focused, native, texts);
        if (m_listed->count() > 0)
            sequence.push_back(m_listed);
        if (listing.canRevealOthers && !listing.filteredItems.empty())
            sequence.push_back(m_revealSlot);
        std::vector<ItemListingRules::Entry> others;
        others.reserve(listing.visibleOtherRunning.size());
        for (const auto* entry : listing.visibleOtherRunning)
            others.push_back(*entry);
        // The other run gets no highlight, and its entries are not in m_listedIdentities, so
        // looking up or scrolling to an identity never finds them.
        m_others->display(std::move(others), std::nullopt, native, texts);
        if (m_others->count() > 0) {
            PreferenceText::display(*m_otherCaption, localized("catalog_other_running_note"));
            sequence.push_back(m_otherCaption);
            sequence.push_back(m_others);
        }
    }

    // The column's order: the reveal button stands over the rows only while no row is listed.
    const bool revealOnTop = listing.filteredItems.empty() && listing.canRevealOthers;
    // Holds each of the column's seven widgets once, shown or not. Only the reveal slot's place
    // varies, so the column is seldom rebuilt.
    std::vector<QWidget*> structure{m_emptyState, m_emptyNote};
    if (revealOnTop)
        structure.push_back(m_revealSlot);
    structure.push_back(m_listed);
    if (!revealOnTop)
        structure.push_back(m_revealSlot);
    structure.push_back(m_otherCaption);
    structure.push_back(m_others);
    arrange(structure, sequence);
}

// `structure` gives the order of the widgets in the column and `shown` the ones to make visible.
// Afterwards the layout is up to date and the rows in view are bound.
void ItemRulesListBox::arrange(const std::vector<QWidget*>& structure, const std::vector<QWidget*>& shown)
{
    // Showing a widget lays out its parent's layout at once: with the column enabled, a search
    // that brings back hundreds of rows would lay the column out once per row. Off while the
    // rows change, the column is laid out once afterwards.
    m_column->setEnabled(false);
    // Removing a widget from the layout leaves it a child of m_content, so it can be inserted
    // again at its new index.
    if (structure != m_structure) {
        for (QWidget* widget : m_structure)
            m_column->removeWidget(widget);
        // The closing stretch stays last.
        int index = 0;
        for (QWidget* widget : structure)
            m_column->insertWidget(index++, widget);
        m_structure = structure;
    }
    const std::unordered_set<QWidget*> visible(shown.begin(), shown.end());
    for (QWidget* widget : m_structure) {
        const bool show = visible.count(widget) > 0;
        // isVisibleTo() tells whether the widget would show along with m_content, so the test also
        // holds while the window itself is hidden.
        if (widget->isVisibleTo(m_content) != show)
            widget->setVisible(show);
    }
    m_sequence = shown;
    m_column->setEnabled(true);
    // Drops the cached size hints; updateTrailingPadding() reads the content's size hint next and
    // needs one that fits the new set of widgets.
    m_column->invalidate();
    updateTrailingPadding();
    // The scroll area gives the column's widget its new size first, while the column waits for
    // its layout; laid out before that, every row would be placed twice.
    QEvent request(QEvent::LayoutRequest);
    // sendEvent() is handled before it returns, so the new size is in place when the column is
    // activated.
    QCoreApplication::sendEvent(m_scroll, &request);
    m_column->activate();
    // Comes after the layout because it reads each run's y().
    bindVisibleRows();
}

// Turns the scrolled-to part into each run's own coordinates. Scrolled to 500 in a viewport 300
// high, a run at y = 600 gets an area from -100 to 199, so it binds the entries in its first 200
// pixels. A hidden run gets an empty area and lets its rows go.
void ItemRulesListBox::bindVisibleRows()
{
    const QRect seen(0, m_scroll->verticalScrollBar()->value(), m_content->width(), m_scroll->viewport()->height());
    for (auto* run : {m_listed, m_others})
        run->bindWithin(run->isVisibleTo(m_content) ? seen.translated(0, -run->y()) : QRect());
}

void ItemRulesListBox::updateTrailingPadding()
{
    // A transient scroll bar is drawn over the content rather than beside it, so the padding
    // depends on the style as well as on whether the content overflows.
    const bool overlay = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, m_scroll) != 0;
    const double width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const double padding = ItemListPresentation::trailingPadding(
        overlay, width, m_scroll->viewport()->height(), m_content->sizeHint().height());
    const int pixels = static_cast<int>(padding);
    // The cast drops any fraction. An unchanged margin is left alone, as setting a new one
    // invalidates the column's layout.
    if (m_column->contentsMargins().right() != pixels)
        m_column->setContentsMargins(0, 0, pixels, 0);
}

void ItemRulesListBox::paintEvent(QPaintEvent*)
{
    // Painted rather than styled: a style sheet here would reach every widget of every row.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 20), kBorder));
    painter.setBrush(PreferenceText::systemColor("controlBackgroundColor"));
    // A stroke is centred on its path. With a border of 1 the inset is 0.5 and the path's radius
    // 7.5, so the stroke's outer edge meets the widget's edge with a radius of 8.
    const double inset = kBorder / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);
}

bool ItemRulesListBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_scroll->viewport() || watched == m_content)) {
        updateTrailingPadding();
        bindVisibleRows();
    }
    // The resize is only observed; passing it on lets the scroll area and the content handle it as
    // usual.
    return QFrame::eventFilter(watched, event);
}

// Centres a listed row in the viewport. The position comes from the run's offsets, so the row need
// not exist yet: moving the bar triggers bindVisibleRows(), which makes it. An unknown identity,
// or a run that is not shown, leaves the scroll position alone.
void ItemRulesListBox::scrollToRow(const std::string& identity)
{
    const auto listed = m_listedIdentities.find(identity);
    if (listed == m_listedIdentities.end() || !shownInList(m_listed))
        return;
    // Brings the content to its preferred size before the run's position and the bar's range are
    // read.
    m_content->adjustSize();
    auto* bar = m_scroll->verticalScrollBar();
    const size_t index = listed->second;
    // For a run at 0, a row at 1000 that is 40 high and a viewport of 300, this is 1000 + 20 - 150
    // = 870. The first row would give -130 and is clamped to the top.
    const int middle = m_listed->y() + m_listed->offsetOf(index) + m_listed->heightOf(index) / 2
        - m_scroll->viewport()->height() / 2;
    bar->setValue(std::clamp(middle, bar->minimum(), bar->maximum()));
}

void ItemRulesListBox::scrollToTop()
{
    m_scroll->verticalScrollBar()->setValue(0);
}

// Returns the rows that exist, listed run first, including those bound just outside the viewport.
// listedRowCount() counts entries instead, so in a long list it is the larger number.
std::vector<ItemRuleRowView*> ItemRulesListBox::shownRows() const
{
    std::vector<ItemRuleRowView*> rows;
    for (const auto* run : {m_listed, m_others}) {
        if (!shownInList(run))
            continue;
        const auto made = run->rows();
        rows.insert(rows.end(), made.begin(), made.end());
    }
    return rows;
}

size_t ItemRulesListBox::listedRowCount() const
{
    size_t count = 0;
    for (const auto* run : {m_listed, m_others})
        if (shownInList(run))
            count += run->count();
    return count;
}

ItemRuleRowView* ItemRulesListBox::rowWithIdentity(const std::string& identity) const
{
    const auto it = m_listedIdentities.find(identity);
    // Null also for a listed application whose row is not bound; scrollToRow() brings it into view
    // first.
    return it != m_listedIdentities.end() && shownInList(m_listed) ? m_listed->rowAt(it->second) : nullptr;
}

// Asks the last arranged sequence and not Qt's visibility, so the answer is the same while the
// window is hidden.
bool ItemRulesListBox::shownInList(const QWidget* widget) const
{
    return std::find(m_sequence.begin(), m_sequence.end(), widget) != m_sequence.end();
}

QPushButton* ItemRulesListBox::revealButton() const
{
    return shownInList(m_revealSlot) ? m_reveal : nullptr;
}

bool ItemRulesListBox::revealButtonOnTop() const
{
    const auto reveal = std::find(m_sequence.begin(), m_sequence.end(), m_revealSlot);
    // While no row is listed, m_listed is missing from the sequence and its search yields end(),
    // so a shown reveal button counts as on top.
    return reveal != m_sequence.end() && reveal < std::find(m_sequence.begin(), m_sequence.end(), m_listed);
}

bool ItemRulesListBox::showsEmptyState() const
{
    return shownInList(m_emptyState);
}

QString ItemRulesListBox::emptyText() const
{
    // The two texts exclude each other: display() adds either the empty state or the note, never
    // both.
    if (shownInList(m_emptyState))
        return m_emptyText->text();
    return shownInList(m_emptyNote) ? m_emptyNote->text() : QString();
}

QString ItemRulesListBox::emptySymbol() const
{
    return shownInList(m_emptyState) ? m_emptySymbolName : QString();
}

QPushButton* ItemRulesListBox::clearSearchButton() const
{
    // The button can be hidden inside a shown empty state, namely when there is no search to
    // clear, so both are checked.
    return shownInList(m_emptyState) && m_clearSearch->isVisibleTo(m_emptyState) ? m_clearSearch : nullptr;
}

QString ItemRulesListBox::otherRunningCaption() const
{
    return shownInList(m_otherCaption) ? m_otherCaption->text() : QString();
}

int ItemRulesListBox::trailingPadding() const
{
    // Read back from the layout, where updateTrailingPadding() keeps the value.
    return m_column->contentsMargins().right();
}

} // namespace tovalin
