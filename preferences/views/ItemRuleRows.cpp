/*
 * Lays out a long run of rows by arithmetic and keeps widgets just for the part being looked at.
 * display() measures a sample row per kind, sums the heights into m_offsets and fixes the widget's
 * height; bindWithin() then turns an area into an index range and gives those entries rows. A
 * bound row sits in m_bound under its entry's index, and a released one waits in m_spare for
 * reuse. Since display() empties m_bound, entries have no rows again until bindWithin() or a
 * pending bindNearby() runs.
 */
#include "preferences/views/ItemRuleRows.h"

#include <QTimer>

#include <algorithm>

namespace tovalin {

ItemRuleRows::ItemRuleRows(QWidget* parent)
    : QWidget(parent)
    , m_measure(new ItemRuleRowView(this))
{
    setObjectName(QStringLiteral("ItemRuleRows"));
    // The measuring row is never put in m_bound or m_spare, so binding neither shows nor reuses
    // it.
    m_measure->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without entries the offsets still hold one 0, so m_offsets.back() is valid and the total
    // height is 0.
    m_offsets.push_back(0);
}

// The rows are children of this widget and Qt deletes them with it; m_bound and m_spare hold plain
// pointers.
ItemRuleRows::~ItemRuleRows() = default;

void ItemRuleRows::display(std::vector<ItemListingRules::Entry> entries, std::optional<size_t> focused,
    bool nativeEngineAvailable, const ItemRuleRowView::Texts& texts)
{
    m_entries = std::move(entries);
    m_focused = focused;
    m_native = nativeEngineAvailable;
    m_texts = texts;
    // The texts may have changed, and with them a row's height.
    m_heights.clear();
    m_offsets.assign(1, 0);
    m_offsets.reserve(m_entries.size() + 1);
    // Rows 40, 40 and 48 high give the offsets 0, 40, 80 and 128. An empty m_focused equals no
    // index, so then no row is measured as highlighted.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_offsets.push_back(m_offsets.back() + measuredHeight(m_entries[i], m_focused == i));
    if (!m_entries.empty())
        setMinimumWidth(m_measure->minimumSizeHint().width());
    setFixedHeight(m_offsets.back());
    // Every row is bound afresh; a row keeps its application where it can, so it changes little.
    for (const auto& [index, row] : m_bound)
        m_spare.push_back(row);
    m_bound.clear();
}

int ItemRuleRows::measuredHeight(const ItemListingRules::Entry& entry, bool focused)
{
    const auto kind
        = std::make_tuple(entry.item->isPinned(), ItemListingRules::showsOutOfPlaceButton(entry, m_native), focused);
    auto& height = m_heights[kind];
    // A kind not seen before starts at 0, which here means not yet measured.
    if (height == 0) {
        m_measure->display(entry, focused, m_native, m_texts);
        height = m_measure->sizeHint().height();
    }
    return height;
}

void ItemRuleRows::bindWithin(const QRect& area)
{
    m_area = area;
    const auto [nearFirst, nearLast] = entriesWithin(area, overscan);
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (it->first >= nearFirst && it->first < nearLast) {
            ++it;
            continue;
        }
        m_spare.push_back(it->second);
        it = m_bound.erase(it);
    }
    // What shows now is made now; the rows a short scroll would bring wait for a turn of their
    // own, so a list's first showing does not make and lay out twice the rows it shows.
    const auto [first, last] = entriesWithin(area, 0);
    bind(first, last);
    for (auto* row : m_spare)
        if (!row->isHidden())
            row->hide();
    // The bound rows all lie in the near range by now, so a smaller count means some are missing.
    // The flag keeps repeated scrolling from queueing a second timer.
    if (m_bound.size() < nearLast - nearFirst && !m_nearbyPending) {
        m_nearbyPending = true;
        QTimer::singleShot(0, this, [this] { bindNearby(); });
    }
}

void ItemRuleRows::bindNearby()
{
    m_nearbyPending = false;
    const auto [first, last] = entriesWithin(m_area, overscan);
    bind(first, last);
}

std::pair<size_t, size_t> ItemRuleRows::entriesWithin(const QRect& area, size_t margin) const
{
    // A default QRect has a bottom of -1, so it reaches nothing and makes bindWithin() release
    // every row.
    if (m_entries.empty() || area.bottom() < 0 || area.top() >= m_offsets.back())
        return {0, 0};
    // With offsets 0, 40 and 80, y = 40 finds 80 and steps back to index 1, the row that starts
    // there. A negative y is held at index 0.
    const auto indexAt = [this](int y) {
        const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), y);
        return static_cast<size_t>(std::max<std::ptrdiff_t>(0, after - m_offsets.begin() - 1));
    };
    const size_t first = indexAt(area.top());
    return {first > margin ? first - margin : 0, std::min(m_entries.size(), indexAt(area.bottom()) + 1 + margin)};
}

void ItemRuleRows::bind(size_t first, size_t last)
{
    for (size_t index = first; index < last; ++index) {
        if (m_bound.count(index))
            continue;
        const auto& entry = m_entries[index];
        // The spare row that last showed this application, else any, else a new one.
        auto spare = std::find_if(
            m_spare.begin(), m_spare.end(), [&](const ItemRuleRowView* row) { return row->item() == entry.item; });
        if (spare == m_spare.end() && !m_spare.empty())
            spare = std::prev(m_spare.end());
        ItemRuleRowView* row = nullptr;
        if (spare != m_spare.end()) {
            row = *spare;
            m_spare.erase(spare);
        } else {
            row = new ItemRuleRowView(this);
        }
        row->display(entry, m_focused == index, m_native, m_texts);
        place(*row, index);
        if (row->isHidden())
            row->show();
        m_bound.emplace(index, row);
    }
}

void ItemRuleRows::place(ItemRuleRowView& row, size_t index)
{
    const QRect where(0, offsetOf(index), width(), heightOf(index));
    if (row.geometry() != where)
        row.setGeometry(where);
}

void ItemRuleRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const auto& [index, row] : m_bound)
        place(*row, index);
}

std::vector<ItemRuleRowView*> ItemRuleRows::rows() const
{
    std::vector<ItemRuleRowView*> rows;
    rows.reserve(m_bound.size());
    for (const auto& [index, row] : m_bound)
        rows.push_back(row);
    return rows;
}

ItemRuleRowView* ItemRuleRows::rowAt(size_t index) const
{
    const auto it = m_bound.find(index);
    return it != m_bound.end() ? it->second : nullptr;
}

} // namespace tovalin
