/*
 * Draws and runs a three-segment picker whose checked button lives in an exclusive button group. A
 * click checks its segment at once and runs the action stored for it, while update() brings texts,
 * selection and accessibility state in line with the tier it is given. update() never runs an
 * action, so the owner can call it from inside one. Titles are measured through a cache shared by
 * all segments, and painting relies on the same padding and border constants as that measurement.
 */
#include "preferences/views/TierSegments.h"

#include "platform/qt/AccessibleSelection.h"
#include "preferences/TierChoice.h"
#include "preferences/views/PreferenceText.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tovalin {

namespace {

constexpr int kRadius = 5;
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 1;
constexpr int kBorder = 1;

/// One segment, drawn by itself: a style sheet on the list would send every widget of every row
/// through Qt's style-sheet style, the slowest part of building a long list. Its border starts
/// one pixel left of it, under its neighbour's, so neighbours share one line; the outer two
/// round their outer corners.
class Segment final : public QPushButton {
public:
    Segment(int index, QWidget* parent)
        : QPushButton(parent)
        , m_index(index)
    {
    }

    // Two caches work here: m_hint serves repeated calls on this segment until its text or font
    // changes, and the static table serves other segments with the same font and title.
    QSize sizeHint() const override
    {
        // Layouts ask for it many times, and every row's picker shows the same titles in the same
        // font: each title is measured once.
        if (m_hint.isEmpty() || m_measured != text()) {
            m_measured = text();
            static QHash<QString, QSize> measured;
            // The font is part of the key because the same title has another size in another font.
            const QString key = font().key() + QLatin1Char('\n') + m_measured;
            auto found = measured.constFind(key);
            if (found == measured.constEnd()) {
                // An empty title is measured as a sample text, so the segment does not collapse.
                const QSize size = fontMetrics().size(
                    Qt::TextShowMnemonic, m_measured.isEmpty() ? QStringLiteral("XXXX") : m_measured);
                // A title of 40 by 13 gives 40 + 2 * (8 + 1) - 1 = 57 by 13 + 2 * (1 + 1) = 17.
                // One pixel is taken off the width because the left border line falls outside the
                // widget.
                found = measured.insert(
                    key, {size.width() + 2 * (kPaddingX + kBorder) - 1, size.height() + 2 * (kPaddingY + kBorder)});
            }
            m_hint = *found;
        }
        return m_hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override
    {
        // The text test in sizeHint() cannot notice a new font, so the hint is dropped here.
        if (event->type() == QEvent::FontChange)
            m_hint = QSize();
        QPushButton::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixels centre the one-pixel pen on whole pixels. For a segment of 57 by 17 the
        // box runs from -0.5 to 56.5 across and from 0.5 to 16.5 down, so its left line falls in
        // the column where the neighbour drew its right line.
        const QRectF box = QRectF(rect()).adjusted(-kBorder + 0.5, 0.5, -0.5, -0.5);
        const double leading = m_index == 0 ? kRadius - 0.5 : 0;
        const double trailing = m_index == 2 ? kRadius - 0.5 : 0;
        // Clockwise from the top left; a corner of radius 0 is square.
        QPainterPath outline;
        // Qt counts angles anticlockwise from three o'clock, so a sweep of -90 turns clockwise. At
        // the top right with radius 4.5 the arc starts at 90, the top, and ends at the right edge.
        // arcTo() itself adds the straight line from the previous corner.
        const auto corner = [&outline](QPointF at, double radius, double startAngle, QPointF towardsCentre) {
            if (radius <= 0) {
                outline.lineTo(at);
                return;
            }
            const QPointF centre = at + towardsCentre * radius;
            outline.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, -90);
        };
        outline.moveTo(box.left() + leading, box.top());
        corner(box.topRight(), trailing, 90, {-1, 1});
        corner(box.bottomRight(), trailing, 0, {-1, -1});
        corner(box.bottomLeft(), leading, 270, {1, -1});
        corner(box.topLeft(), leading, 180, {1, 1});
        outline.closeSubpath();
        painter.setPen(QPen(QColor(0, 0, 0, 40), kBorder));
        painter.setBrush(isChecked() ? PreferenceText::systemColor("controlAccentColor") : QColor(Qt::white));
        painter.drawPath(outline);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The reverse of the sum in sizeHint(): a width of 57 loses 8 on the left and 9 on the
        // right, leaving the title its 40.
        const QRect content
            = rect().adjusted(kBorder + kPaddingX - 1, kBorder + kPaddingY, -kBorder - kPaddingX, -kBorder - kPaddingY);
        painter.setPen(isChecked() ? QColor(Qt::white) : palette().color(QPalette::ButtonText));
        painter.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = content;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

private:
    int m_index;
    // Mutable because the const sizeHint() fills them on demand.
    mutable QString m_measured;
    mutable QSize m_hint;
};

} // namespace

TierSegments::TierSegments(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TierSegments"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* button = new Segment(i, this);
        button->setCheckable(true);
        // Segments take focus by Tab but not by a click.
        button->setFocusPolicy(Qt::TabFocus);
        button->setFont(PreferenceText::textFont(button->font(), PreferenceText::Style::caption));
        m_group->addButton(button, i);
        row->addWidget(button);
        m_segments[static_cast<size_t>(i)] = button;
    }
    // idClicked comes from clicks and not from setChecked(), which is why update() can move the
    // selection without running an action.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) { changed(selectedSegment()); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TierSegments::setActions(std::array<std::function<void()>, 3> actions)
{
    m_actions = std::move(actions);
}

void TierSegments::update(const Texts& texts, ItemCategory tier)
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i]->text() != texts.titles[i])
            PreferenceText::display(*m_segments[i], texts.titles[i]);
    }
    if (accessibleName() != texts.intentLabel)
        setAccessibleName(texts.intentLabel);
    if (accessibleDescription() != texts.intentHelp) {
        setAccessibleDescription(texts.intentHelp);
        setToolTip(texts.intentHelp);
    }
    // Used as an index below, so it has to lie in 0 to 2.
    const int wanted = TierChoice::segmentOf(tier);
    // Checking the wanted segment unchecks the other through the exclusive group. This is what
    // undoes a click that did not change the tier.
    if (selectedSegment() != wanted)
        m_segments[static_cast<size_t>(wanted)]->setChecked(true);
    // Kept apart from the checked state, because a click moves that before update() runs.
    // Comparing with the last announced segment still catches the change, and the initial -1 makes
    // the first update announce.
    if (m_announced != wanted) {
        for (size_t i = 0; i < m_segments.size(); ++i)
            qt::AccessibleSelection::set(*m_segments[i], static_cast<int>(i) == wanted);
        m_announced = wanted;
    }
    m_value = texts.titles[static_cast<size_t>(wanted)];
}

int TierSegments::selectedSegment() const
{
    return m_group->checkedId();
}

void TierSegments::changed(int selectedSegment)
{
    // Must come before the indexing: selectedSegment() gives -1 when nothing is checked.
    if (!TierChoice::categoryOfSegment(selectedSegment))
        return;
    // Copied: the action may publish a change that updates this control.
    const auto action = m_actions[static_cast<size_t>(selectedSegment)];
    // A segment without an action set is simply skipped, as calling an empty std::function would
    // throw.
    if (action)
        action();
}

} // namespace tovalin
