/*
 * A label that breaks and paints its own text in place of QLabel's drawing. linesFor does the
 * breaking through PlainText and keeps recent results; heightForWidth counts those lines and
 * paintEvent draws them, both at one line spacing per line. Changes of text or font are noticed
 * when lines are next asked for.
 */
#include "app/views/ElidedLabel.h"

#include "app/views/PlainText.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tovalin {

// A limit below one is raised to one. Only labels of several lines wrap, start at the top and tie
// their height to their width.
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
    // The few widths of one layout pass; more would only keep what no pass asks again.
    constexpr size_t kWidthsKept = 4;
    width = std::max(1, width);
    // The kept lines hold for one text and one font. QLabel::setText is not virtual, so a new text
    // is found by comparing here.
    if (text() != m_brokenText || font() != m_brokenFont) {
        m_brokenText = text();
        m_brokenFont = font();
        m_brokenLines.clear();
    }
    const auto kept = std::find_if(
        m_brokenLines.begin(), m_brokenLines.end(), [width](const auto& broken) { return broken.first == width; });
    if (kept != m_brokenLines.end())
        return kept->second;
    // The width added first goes, however lately it was used: after 100, 200, 300 and 400, asking
    // for 500 drops 100.
    if (m_brokenLines.size() == kWidthsKept)
        m_brokenLines.erase(m_brokenLines.begin());
    m_brokenLines.emplace_back(width, PlainText::elidedLines(text(), font(), width, m_maxLines));
    return m_brokenLines.back().second;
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
    // An empty text breaks into no lines but still takes the height of one.
    const int lines = std::max<qsizetype>(1, linesFor(width - frame.left() - frame.right() - 2 * margin()).size());
    return static_cast<int>(lines) * fontMetrics().lineSpacing() + frame.top() + frame.bottom() + 2 * margin();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Any width will do: the text gives way with an ellipsis.
    QSize hint = QLabel::minimumSizeHint();
    // The width may shrink to two ellipses but never grows past QLabel's own hint. With a 12-pixel
    // ellipsis, a hint of 200 becomes 24 and one of 10 stays 10.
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
    // Two lines of 16 in an area 40 high make a block of 32, which starts 4 below the top.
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
    // The height limit is counted in line spacings, so a new font needs a new limit.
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
