/*
 * Shows a row of clickable titles on a rounded track, each segment as wide as its own text, with
 * an orange mark on those that carry a warning. The owner pushes titles, selection and warnings in
 * through display(). A click only reports its index through the callback, and the highlight moves
 * when the owner calls display() again. When room runs short, titles are elided while the marks
 * keep their width.
 */
#include "preferences/views/ContentSizedTierFilter.h"

#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/SystemLooks.h"
#include "preferences/views/PreferenceText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace tovalin {

namespace {

constexpr int kHorizontalInset = 8;
constexpr int kVerticalInset = 3;
// Counted into warningWidth(), so code that needs the glyph's width alone has to take it off
// again.
constexpr int kMarkGap = 4;

QString warningGlyph()
{
    return qt::SystemLooks::symbolGlyph("exclamationmark.triangle.fill");
}

} // namespace

ContentSizedTierFilter::ContentSizedTierFilter(std::function<void(int)> select, QWidget* parent)
    : QWidget(parent)
    , m_select(std::move(select))
{
    setObjectName(QStringLiteral("ContentSizedTierFilter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ContentSizedTierFilter::display(
    const std::vector<QString>& titles, int selection, const std::set<int>& warningTabs, const QString& warningLabel)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (m_segments.size() < titles.size()) {
        auto* segment = new Segment(this);
        // The index is fixed when the segment is created. That stays right because segments are
        // added and removed only at the end, so a survivor never changes position.
        const int index = static_cast<int>(m_segments.size());
        connect(segment, &QAbstractButton::clicked, this, [this, index] { m_select(index); });
        row->addWidget(segment);
        m_segments.push_back(segment);
    }
    while (m_segments.size() > titles.size()) {
        // Deleting the widget also takes it out of the row and the parent's children; only the
        // vector's entry has to be dropped by hand.
        delete m_segments.back();
        m_segments.pop_back();
    }
    for (size_t i = 0; i < titles.size(); ++i) {
        const int index = static_cast<int>(i);
        // A selection outside the titles, such as -1, matches no index and leaves every segment
        // unselected.
        m_segments[i]->display(titles[i], selection == index, warningTabs.count(index) > 0, warningLabel);
    }
}

void ContentSizedTierFilter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = PreferenceText::systemColor("quaternaryLabelColor");
    // Scales the colour's own alpha rather than replacing it: 0.2 would become 0.09.
    fill.setAlphaF(fill.alphaF() * 0.45f);
    painter.fillPath(track, fill);
}

ContentSizedTierFilter::Segment::Segment(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ContentSizedTierFilter::Segment::display(
    const QString& title, bool selected, bool warned, const QString& warningLabel)
{
    const QString name = warned ? title + QStringLiteral(", ") + warningLabel : title;
    qt::AccessibleSelection::set(*this, selected);
    // The name is compared too, since a new warning label changes it while title and flags stay
    // the same. Returning here spares an unchanged segment a new layout and repaint.
    if (m_title == title && m_selected == selected && m_warned == warned && accessibleName() == name)
        return;
    m_title = title;
    m_selected = selected;
    m_warned = warned;
    setText(title);
    setAccessibleName(name);
    // The font is set before the geometry update because sizeHint() measures with it, and a
    // selected title is heavier and usually wider.
    setFont(titleFont());
    updateGeometry();
    update();
}

QFont ContentSizedTierFilter::Segment::titleFont() const
{
    return PreferenceText::textFont(
        font(), PreferenceText::Style::caption, m_selected ? QFont::DemiBold : QFont::Normal);
}

int ContentSizedTierFilter::Segment::warningWidth() const
{
    return m_warned ? fontMetrics().horizontalAdvance(warningGlyph()) + kMarkGap : 0;
}

QString ContentSizedTierFilter::Segment::shownTitle() const
{
    // With a width of 100 and no warning the title gets 84; a mark of 16 leaves 68. A segment
    // narrower than its insets would give a negative room, hence the clamp to 0 below.
    const int room = width() - 2 * kHorizontalInset - warningWidth();
    return fontMetrics().elidedText(m_title, Qt::ElideRight, std::max(0, room));
}

QSize ContentSizedTierFilter::Segment::sizeHint() const
{
    // Whole pixels round the title's width down; one more keeps an unsqueezed title whole.
    const QFontMetricsF metrics(font());
    // A title measuring 40.3 becomes 41, then 42, and with both insets the segment asks for 58.
    const int title = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title))) + 1;
    return {title + warningWidth() + 2 * kHorizontalInset, fontMetrics().height() + 2 * kVerticalInset};
}

QSize ContentSizedTierFilter::Segment::minimumSizeHint() const
{
    // A minimum width of 0 lets the row squeeze a segment below its title, which is then elided;
    // the height never gives way.
    return {0, sizeHint().height()};
}

void ContentSizedTierFilter::Segment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(background, PreferenceText::systemColor("controlBackgroundColor"));
    }
    painter.setFont(font());
    const QRect inner = rect().adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
    const int mark = warningWidth();
    painter.setPen(QColor(Qt::black));
    painter.drawText(inner.adjusted(0, 0, -mark, 0), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    if (m_warned) {
        // The mark keeps its size; only the title gives way.
        painter.setPen(PreferenceText::systemColor("systemOrange"));
        const int titleWidth = fontMetrics().horizontalAdvance(shownTitle());
        // The mark follows the title but stops at the right inset. In a segment 100 wide with a
        // mark of 16, a title of 40 puts it at 52, while one of 68 would put it at 80 and is held
        // at 79.
        const int x = std::min(inner.left() + titleWidth + kMarkGap, inner.right() - mark + kMarkGap);
        painter.drawText(QRect(x, inner.top(), mark, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, warningGlyph());
    }
}

} // namespace tovalin
