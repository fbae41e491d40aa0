/*
 * Shows a long row of items as a horizontally scrolling strip while keeping only enough buttons
 * for the cells near the view. A display() call stores the item count and a look callback, sizes
 * the content and places the selection tint; scrolling and resizing then lead to bindVisible(),
 * which hands pooled buttons to the items coming into range. Looks are fetched at that moment, so
 * whatever the callback reads must stay alive after display() returns. The pool, the bound indices
 * and the applied styles are parallel lists sharing one slot number.
 */
#include "iconshelf/views/ShelfStrip.h"

#include "app/views/PlainText.h"
#include "app/views/ViewParts.h"
#include "platform/qt/SymbolImages.h"
#include "platform/qt/SystemLooks.h"

#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QLinearGradient>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace tovalin {

namespace {

// Left edge to left edge of neighbouring cells: cell i starts at padding + i * kStride, which
// placing, scrolling and range finding all rely on.
constexpr int kStride = ShelfStrip::cellWidth + ShelfStrip::spacing;

QFont pointSized(QFont font, double points, QFont::Weight weight)
{
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// The appended rule has the same selector, so its values win: a badge ends with a 5px radius, not
// 6px. Margins shrink the painted tile while the button keeps its full cell size.
QString styleOf(const ShelfCellLook& look)
{
    // Transparent: the chosen cell's tint stands behind it.
    QString style = QStringLiteral("QToolButton { border: none; border-radius: 6px; }");
    switch (look.kind) {
    case ShelfCellLook::Kind::symbol:
        break;
    case ShelfCellLook::Kind::badge:
        style += QStringLiteral("QToolButton { color: rgba(255, 255, 255, 217); background: rgba(255, 255, 255, 20); "
                                "margin: 8px 1px; border-radius: 5px; }");
        break;
    case ShelfCellLook::Kind::appIcon:
        style += QStringLiteral("QToolButton { color: white; background: rgb(88, 86, 214); margin: 9px 8px; "
                                "border-radius: 5px; }");
        break;
    }
    return style;
}

} // namespace

ShelfStrip::ShelfStrip(Activate activate, QWidget* parent)
    : QScrollArea(parent)
    , m_activate(std::move(activate))
    , m_content(new QWidget)
    , m_highlight(new QWidget(m_content))
    , m_edgeFade(new QGraphicsOpacityEffect(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(cellHeight);
    setMinimumWidth(40);
    // The content is as wide as every cell together; only the cells near the view exist in it.
    setWidgetResizable(false);
    // The child selectors stop at the content widget; the cells sit one level deeper and keep
    // their own backgrounds.
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_content->resize(0, cellHeight);
    QColor tint = qt::SystemLooks::color("controlAccentColor").value_or(QColor(0, 122, 255));
    tint.setAlphaF(0.2);
    // HexArgb keeps the alpha in the colour's name; the default format would drop it and paint a
    // solid tint.
    m_highlight->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(tint.name(QColor::HexArgb)));
    m_highlight->setAttribute(Qt::WA_StyledBackground);
    m_highlight->resize(cellWidth, cellHeight);
    m_highlight->hide();
    setWidget(m_content);
    // The effect's own opacity is 0.7 until told otherwise; only the mask fades.
    m_edgeFade->setOpacity(1.0);
    m_edgeFade->setEnabled(false);
    viewport()->setGraphicsEffect(m_edgeFade);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fadeCutEdges(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { fadeCutEdges(); });
    // A selection asked for before the content's width reached the scroll bar is applied once it has.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // The pending index is kept after use, so a later range change, as after a resize, centres
        // the selection again.
        if (m_pendingScroll)
            scrollToMiddle(*m_pendingScroll);
    });
}

ShelfStrip::~ShelfStrip() = default;

void ShelfStrip::display(size_t count, LookAt lookAt, std::optional<size_t> selected)
{
    // Set before the content is resized: that can move the scroll bar and reach bindVisible()
    // while this method is still running.
    m_count = count;
    m_lookAt = std::move(lookAt);
    // The last cell has no gap after it: three cells take 2 * padding + 3 * cellWidth + 2 *
    // spacing. Without the zero case an empty strip would still get a width from its padding.
    const int width = count == 0 ? 0 : 2 * padding + static_cast<int>(count) * kStride - spacing;
    m_content->resize(width, cellHeight);
    // Every look may have changed.
    std::fill(m_bound.begin(), m_bound.end(), std::nullopt);
    m_pendingScroll = selected;
    m_highlight->setVisible(selected.has_value());
    if (selected) {
        m_highlight->move(padding + static_cast<int>(*selected) * kStride, 0);
        m_highlight->lower();
        scrollToMiddle(*selected);
    }
    // Needed even after scrollToMiddle(): a scroll value that stays the same triggers no
    // rebinding.
    bindVisible();
}

void ShelfStrip::scrollToMiddle(size_t index)
{
    auto* bar = horizontalScrollBar();
    // The cell's centre minus half the view. With a padding of 4, a stride of 40, cells 36 wide
    // and a view of 200, index 10 gives 4 + 400 + 18 - 100 = 322. Near either end the clamp wins,
    // and the cell stands off centre.
    const int middle = padding + static_cast<int>(index) * kStride + cellWidth / 2 - viewport()->width() / 2;
    bar->setValue(std::clamp(middle, bar->minimum(), bar->maximum()));
}

void ShelfStrip::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    bindVisible();
    fadeCutEdges();
}

void ShelfStrip::fadeCutEdges()
{
    const auto* bar = horizontalScrollBar();
    const bool moreBefore = bar->value() > bar->minimum();
    const bool moreAfter = bar->value() < bar->maximum();
    const double width = viewport()->width();
    // In a narrower view the two fades would overlap and their gradient stops would cross. The
    // check also keeps a zero width out of the divisions below.
    m_edgeFade->setEnabled((moreBefore || moreAfter) && width > 2 * edgeFade);
    if (!m_edgeFade->isEnabled())
        return;
    QLinearGradient mask(0, 0, width, 0);
    // One point more, so the fade's own smoothing stays out of the clear edge.
    const double clear = (clearEdge + 1) / width;
    const double fade = edgeFade / width;
    const QColor shown(Qt::black);
    const QColor hidden(Qt::transparent);
    mask.setColorAt(0, moreBefore ? hidden : shown);
    mask.setColorAt(clear, moreBefore ? hidden : shown);
    mask.setColorAt(fade, shown);
    mask.setColorAt(1 - fade, shown);
    mask.setColorAt(1 - clear, moreAfter ? hidden : shown);
    mask.setColorAt(1, moreAfter ? hidden : shown);
    m_edgeFade->setOpacityMask(mask);
}

void ShelfStrip::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    bindVisible();
}

void ShelfStrip::bindVisible()
{
    // The division rounds down and a cell may be cut at both ends: with a stride of 40, a view of
    // 100 scrolled by 39 touches four cells, 100 / 40 + 2.
    const int visibleCells = viewport()->width() / kStride + 2;
    const size_t capacity = static_cast<size_t>(visibleCells + 2 * overscan);
    if (m_pool.size() != capacity) {
        // The viewport grew or shrank: the pool follows and every cell is bound afresh.
        while (m_pool.size() < capacity) {
            auto* cell = new QToolButton(m_content);
            cell->setFixedSize(cellWidth, cellHeight);
            cell->setAutoRaise(true);
            cell->setFocusPolicy(Qt::NoFocus);
            cell->hide();
            const size_t slot = m_pool.size();
            // The slot is captured, not the item: the button serves many items in turn, and the
            // index is looked up at the click.
            connect(cell, &QToolButton::clicked, this, [this, slot] {
                if (const auto index = m_bound[slot])
                    m_activate(*index);
            });
            m_pool.push_back(cell);
        }
        while (m_pool.size() > capacity) {
            delete m_pool.back();
            m_pool.pop_back();
        }
        // A new capacity moves items to other slots: item 13 is in slot 3 of 10 but slot 1 of 12.
        // Emptying the styles as well makes the next bind set each one again.
        m_bound.assign(capacity, std::nullopt);
        m_styles.assign(capacity, QString());
    }
    const int scrolled = horizontalScrollBar()->value();
    const size_t firstVisible = static_cast<size_t>(std::max(0, scrolled - padding) / kStride);
    // Compared before subtracting, as the unsigned difference would wrap around near the start.
    const size_t first = firstVisible > static_cast<size_t>(overscan) ? firstVisible - overscan : 0;
    const size_t last = std::min(m_count, first + capacity);
    // Slot i % capacity holds item i, so a scroll rebinds only the cells that came into range.
    for (size_t slot = 0; slot < capacity; ++slot) {
        const auto& bound = m_bound[slot];
        if (bound && (*bound < first || *bound >= last))
            m_bound[slot].reset();
    }
    // At most `capacity` consecutive indices, so no two share a slot: with 10 slots, items 7 to 16
    // fill slots 7 to 9, then 0 to 6.
    for (size_t index = first; index < last; ++index) {
        const size_t slot = index % capacity;
        if (m_bound[slot] == index)
            continue;
        m_bound[slot] = index;
        bind(*m_pool[slot], index);
    }
    // Hiding comes last, so a button that passes from one item to another is not hidden and shown
    // again.
    for (size_t slot = 0; slot < capacity; ++slot)
        if (!m_bound[slot] && !m_pool[slot]->isHidden())
            m_pool[slot]->hide();
}

void ShelfStrip::bind(QToolButton& cell, size_t index)
{
    const auto look = m_lookAt(index);
    const size_t slot = index % m_pool.size();
    cell.move(padding + static_cast<int>(index) * kStride, 0);
    cell.setObjectName(QString::fromStdString(look.id));
    PlainText::show(cell, look.face);
    PlainText::setToolTip(cell, look.name);
    cell.setAccessibleName(look.name);
    // A reused button may still carry the previous item's icon.
    cell.setIcon(QIcon());
    switch (look.kind) {
    case ShelfCellLook::Kind::symbol:
        // The face set above remains as the text when no image can be made; otherwise the icon
        // replaces it.
        if (const auto image = qt::SymbolImages::image(
                look.symbol, symbolSize, devicePixelRatioF(), ViewParts::hudPalette().color(QPalette::WindowText));
            !image.isNull()) {
            cell.setText(QString());
            cell.setIcon(image);
            cell.setIconSize(QSize(symbolSize, symbolSize));
        }
        cell.setFont(pointSized(font(), 15, QFont::Medium));
        break;
    case ShelfCellLook::Kind::badge:
        cell.setFont(pointSized(font(), 9, QFont::DemiBold));
        break;
    case ShelfCellLook::Kind::appIcon:
        cell.setFont(pointSized(font(), 12, QFont::Bold));
        break;
    }
    auto style = styleOf(look);
    // Setting a style sheet makes Qt restyle the widget, so scrolling between cells of one kind
    // skips it.
    if (style != m_styles[slot]) {
        cell.setStyleSheet(style);
        m_styles[slot] = std::move(style);
    }
    cell.show();
}

} // namespace tovalin
