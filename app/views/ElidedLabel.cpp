#include "app/views/ElidedLabel.h"

#include "app/views/PlainText.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tovalin {

ElidedLabel::ElidedLabel(int maxLines, QWidget* parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(m_maxLines > 1);
    setAlignment(Qt::AlignLeading | (m_maxLines > 1 ? Qt::AlignTop : Qt::AlignVCenter));
    limitHeight();
}

QStringList ElidedLabel::linesFor(int width) const
{
    return PlainText::elidedLines(text(), font(), std::max(1, width), m_maxLines);
}

QStringList ElidedLabel::shownLines() const
{
    return linesFor(contentsRect().width() - 2 * margin() - indent());
}

bool ElidedLabel::hasHeightForWidth() const
{
    return m_maxLines > 1;
}

int ElidedLabel::heightForWidth(int width) const
{
    const QMargins frame = contentsMargins();
    const int lines = std::max<qsizetype>(1, linesFor(width - frame.left() - frame.right() - 2 * margin()).size());
    return static_cast<int>(lines) * fontMetrics().lineSpacing() + frame.top() + frame.bottom() + 2 * margin();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Any width will do: the text gives way with an ellipsis.
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2));
    return hint;
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QStringList lines = shownLines();
    const int lineHeight = fontMetrics().lineSpacing();
    const int block = static_cast<int>(lines.size()) * lineHeight;
    int top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - block) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - block;
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), lineHeight),
            int(horizontal | Qt::AlignTop), palette(), isEnabled(), line, foregroundRole());
        top += lineHeight;
    }
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        limitHeight();
}

void ElidedLabel::limitHeight()
{
    if (m_maxLines > 1)
        setMaximumHeight(
            fontMetrics().lineSpacing() * m_maxLines + contentsMargins().top() + contentsMargins().bottom());
}

} // namespace tovalin
