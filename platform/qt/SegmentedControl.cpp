/*
 * Draws a row of clickable segments on a rounded track and reports each click by index through one
 * callback. A click does not move the selection here: that changes when display() is called with a
 * new one. display() first matches the number of segments to the titles, then hands each its
 * state. A segment's size hint and its painting share the same font and mark-width helpers, so the
 * room it asks for agrees with the room it fills.
 */
#include "platform/qt/SegmentedControl.h"

#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/SymbolImages.h"
#include "platform/qt/SystemLooks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovalin::qt {

namespace {

constexpr int kHorizontalInset = 8;
constexpr int kVerticalInset = 3;
constexpr int kMarkGap = 4;

QColor systemColor(std::string_view name)
{
    return SystemLooks::color(name).value_or(QColor(Qt::black));
}

} // namespace

SegmentedControl::SegmentedControl(std::function<void(int)> select, QWidget* parent)
    : QWidget(parent)
    , m_select(std::move(select))
{
    setObjectName(QStringLiteral("SegmentedControl"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::display(
    const std::vector<QString>& titles, int selection, const std::set<int>& warningTabs, const QString& warningLabel)
{
    // The cast holds because the constructor installs a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (m_segments.size() < titles.size()) {
        auto* segment = new Segment(this);
        // The index is fixed when the segment is made. It stays right because segments are added
        // and removed only at the end.
        const int index = static_cast<int>(m_segments.size());
        connect(segment, &QAbstractButton::clicked, this, [this, index] { m_select(index); });
        row->addWidget(segment);
        m_segments.push_back(segment);
    }
    while (m_segments.size() > titles.size()) {
        // Deleting the widget also takes it out of the layout and the parent's children.
        delete m_segments.back();
        m_segments.pop_back();
    }
    for (size_t i = 0; i < titles.size(); ++i) {
        const int index = static_cast<int>(i);
        m_segments[i]->display(titles[i], selection == index, warningTabs.count(index) > 0, warningLabel);
    }
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    // A faint wash of the text colour, so the track shows on a light window and on dark material.
    QColor fill = palette().color(QPalette::WindowText);
    // Only the opacity comes from the system colour: an alpha of 0.2 gives a wash of 0.09.
    fill.setAlphaF(systemColor("quaternaryLabelColor").alphaF() * 0.45f);
    painter.fillPath(track, fill);
}

SegmentedControl::Segment::Segment(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::Segment::display(const QString& title, bool selected, bool warned, const QString& warningLabel)
{
    // A warned "Sync" with the label "Needs attention" is spoken as "Sync, Needs attention".
    const QString name = warned ? title + QStringLiteral(", ") + warningLabel : title;
    AccessibleSelection::set(*this, selected);
    // Comparing the spoken name as well catches a changed warning label when title and flags are
    // the same.
    if (m_title == title && m_selected == selected && m_warned == warned && accessibleName() == name)
        return;
    m_title = title;
    m_selected = selected;
    m_warned = warned;
    setText(title);
    setAccessibleName(name);
    // The selected title is heavier and the mark takes room, so a change of either flag can alter
    // the size hint.
    updateGeometry();
    update();
}

QFont SegmentedControl::Segment::titleFont() const
{
    QFont title = font();
    title.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return title;
}

int SegmentedControl::Segment::warningWidth() const
{
    // The gap is part of the width, and an unwarned segment gives 0, so callers can subtract or
    // add this without asking.
    return m_warned ? warningSize() + kMarkGap : 0;
}

int SegmentedControl::Segment::warningSize() const
{
    // As tall as the title's capitals.
    return QFontMetrics(titleFont()).ascent();
}

QString SegmentedControl::Segment::shownTitle() const
{
    // At a width of 80 the insets leave 64 for the title; a mark of 12 with its gap of 4 leaves
    // 48. Very narrow segments would go negative, hence the clamp.
    const int room = width() - 2 * kHorizontalInset - warningWidth();
    return QFontMetrics(titleFont()).elidedText(m_title, Qt::ElideRight, std::max(0, room));
}

QSize SegmentedControl::Segment::sizeHint() const
{
    // Whole pixels round the title's width down; one more keeps an unsqueezed title whole.
    const QFontMetricsF metrics(titleFont());
    // An advance of 41.3 becomes 43, so an unwarned segment asks for 59 with its insets.
    const int title = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title))) + 1;
    return {title + warningWidth() + 2 * kHorizontalInset, QFontMetrics(titleFont()).height() + 2 * kVerticalInset};
}

QSize SegmentedControl::Segment::minimumSizeHint() const
{
    // A minimum width of 0 lets the layout squeeze a segment below its title, while the height
    // stays fixed.
    return {0, sizeHint().height()};
}

void SegmentedControl::Segment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(background, palette().color(QPalette::Base));
    }
    painter.setFont(titleFont());
    const QRect inner = rect().adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
    const QString shown = shownTitle();
    const int mark = warningWidth();
    // Title and mark together, centred in the room the segment was given.
    const int used = painter.fontMetrics().horizontalAdvance(shown) + mark;
    // With 64 to fill and 40 used, drawing starts 12 in; when the content is wider than the room
    // it starts at the left inset.
    const int left = inner.left() + std::max(0, (inner.width() - used) / 2);
    painter.setPen(palette().color(QPalette::WindowText));
    // The mark's share is taken off, so the title's box ends where the gap begins.
    painter.drawText(QRect(left, inner.top(), std::min(used, inner.width()) - mark, inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (m_warned) {
        // The mark keeps its size; only the title gives way.
        const QColor orange = systemColor("systemOrange");
        // The first value puts the mark one gap after the title. The second is the furthest right
        // it may start and still fit inside the inset, and wins when the segment is squeezed.
        const int x = std::min(left + used - mark + kMarkGap, inner.right() - mark + kMarkGap);
        const int size = warningSize();
        const QRect box(x, inner.top() + (inner.height() - size) / 2, size, size);
        if (const QPixmap picture
            = SymbolImages::image(SegmentedControl::warningSymbol, size, devicePixelRatioF(), orange);
            !picture.isNull()) {
            // Without a picture, the symbol's glyph is drawn in the same box and colour, so the
            // layout does not change.
            painter.drawPixmap(box.topLeft(), picture);
        } else {
            painter.setPen(orange);
            painter.drawText(box, Qt::AlignCenter, SystemLooks::symbolGlyph(SegmentedControl::warningSymbol));
        }
    }
}

} // namespace tovalin::qt
