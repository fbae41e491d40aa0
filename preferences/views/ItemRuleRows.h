#pragma once

#include "preferences/ItemListingRules.h"
#include "preferences/views/ItemRuleRowView.h"

#include <QWidget>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tovalin {

/// A run of Menu Bar Items rows in the list's column: as tall as every row together, while only
/// the rows in and near the scrolled-to part exist. A list may hold thousands of applications and
/// a few dozen rows fit the window, so rows are made as they come into view and rebound to other
/// applications as they leave it.
class ItemRuleRows final : public QWidget {
public:
    explicit ItemRuleRows(QWidget* parent = nullptr);
    ~ItemRuleRows() override;

    /// Shows `entries` in order, the one at `focused` highlighted. Call `bindWithin` afterwards.
    void display(std::vector<ItemListingRules::Entry> entries, std::optional<size_t> focused,
        bool nativeEngineAvailable, const ItemRuleRowView::Texts& texts);
    /// Makes rows for the entries that `area` (in this widget's coordinates) reaches, and on a
    /// later turn of the event loop, once what shows is drawn, a few beyond it on either side;
    /// rows farther away are let go.
    void bindWithin(const QRect& area);

    size_t count() const { return m_entries.size(); }
    /// Where the row of entry `index` starts, and its height.
    int offsetOf(size_t index) const { return m_offsets[index]; }
    int heightOf(size_t index) const { return m_offsets[index + 1] - m_offsets[index]; }
    /// The rows made, in entry order.
    std::vector<ItemRuleRowView*> rows() const;
    /// Null while entry `index` has no row.
    ItemRuleRowView* rowAt(size_t index) const;

    /// Rows made on either side of the area asked for, so a short scroll finds them ready.
    static constexpr size_t overscan = 16;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int measuredHeight(const ItemListingRules::Entry& entry, bool focused);
    /// The entries `area` reaches, widened by `margin` entries on either side: [first, last).
    std::pair<size_t, size_t> entriesWithin(const QRect& area, size_t margin) const;
    /// Makes a row for every entry of [first, last) that has none.
    void bind(size_t first, size_t last);
    /// The rows beyond the area last asked for, made on a turn of their own.
    void bindNearby();
    void place(ItemRuleRowView& row, size_t index);

    std::vector<ItemListingRules::Entry> m_entries;
    std::optional<size_t> m_focused;
    bool m_native = false;
    ItemRuleRowView::Texts m_texts;
    /// m_offsets[i] is where row i starts; the last one is the total height.
    std::vector<int> m_offsets;
    /// Row heights differ only by the marks a row shows: one measurement per kind of row.
    ItemRuleRowView* m_measure;
    std::map<std::tuple<bool, bool, bool>, int> m_heights;
    std::map<size_t, ItemRuleRowView*> m_bound;
    std::vector<ItemRuleRowView*> m_spare;
    /// The area last asked for, and whether the rows near it wait for their turn.
    QRect m_area;
    bool m_nearbyPending = false;
};

} // namespace tovalin
