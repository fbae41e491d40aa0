/*
 * Adapts the toolkit-free row rules of TierFilterRowLayout to Qt's layout interface. Size hints go
 * in as ideal sizes, and the slots that come back are rounded to whole pixels. Entries stay in the
 * order of m_items throughout, because sizes, widths and slots are matched by index.
 */
#include "preferences/views/TierFilterRowBox.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tovalin {

TierFilterRowBox::TierFilterRowBox(double spacing, QWidget* parent)
    : QLayout(parent)
    , m_layout(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TierFilterRowBox::~TierFilterRowBox()
{
    // The layout owns its items, as Qt expects of a QLayout. Deleting a widget's item does not
    // delete the widget.
    for (auto* item : m_items)
        delete item;
}

void TierFilterRowBox::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
}

QLayoutItem* TierFilterRowBox::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* TierFilterRowBox::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // The item leaves the list, so the destructor will not delete it and the caller now owns it.
    auto* item = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

std::vector<platform::Size> TierFilterRowBox::idealSizes() const
{
    std::vector<platform::Size> sizes;
    for (auto* item : m_items) {
        // An empty item, such as one for a hidden widget, still gets an entry to keep the indexes
        // aligned.
        const QSize hint = item->isEmpty() ? QSize() : item->sizeHint();
        sizes.push_back({static_cast<double>(hint.width()), static_cast<double>(hint.height())});
    }
    return sizes;
}

QSize TierFilterRowBox::sizeHint() const
{
    const auto size = m_layout.sizeThatFits(std::nullopt, idealSizes());
    // Rounded up so that no fraction is cut off: 100.2 becomes 101.
    return {static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height))};
}

QSize TierFilterRowBox::minimumSize() const
{
    // The row may be squeezed to nothing; its children give way by the layout's rules.
    return {0, sizeHint().height()};
}

void TierFilterRowBox::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto ideals = idealSizes();
    std::vector<double> widths;
    for (const auto& size : ideals)
        widths.push_back(size.width);
    const auto slots = m_layout.placeSubviews(rect.x(), rect.width(), widths);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int width = static_cast<int>(std::lround(std::max(0.0, slots[i].width)));
        // An item keeps its ideal height unless the row is lower. In a row 30 high, an item of 21
        // starts (30 - 21) / 2 = 4 pixels down.
        const int height = std::min(rect.height(), static_cast<int>(ideals[i].height));
        const int y = rect.y() + (rect.height() - height) / 2;
        m_items[i]->setGeometry(QRect(static_cast<int>(std::lround(slots[i].x)), y, width, height));
    }
}

} // namespace tovalin
