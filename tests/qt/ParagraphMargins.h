#pragma once

#include <QLabel>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace tovalin::testing {

/// The texts shown under `root` whose lines do not all start at the label's leading margin, the
/// interface's: a sentence a label reads as right to left (its first strong letter, a name's
/// say, is Arabic or Hebrew) is set against the far edge, each line as long as it happens to be,
/// its words reordered. A label laid out centred or against the trailing edge is left alone.
inline std::vector<std::string> offMarginTexts(const QWidget& root)
{
    std::vector<std::string> off;
    for (const auto* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        const auto horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
        if (horizontal & (Qt::AlignHCenter | Qt::AlignJustify | Qt::AlignTrailing))
            continue;
        // As the label lays it out: the paragraph's direction from its text, the alignment
        // mirrored for a right-to-left one.
        const QString text = label->text();
        const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        QTextOption option(QStyle::visualAlignment(direction, horizontal));
        option.setTextDirection(direction);
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        const qreal width = label->contentsRect().width() - 2 * label->margin();
        QTextLayout layout(text, label->font());
        layout.setTextOption(option);
        layout.beginLayout();
        bool startsAtTheMargin = true;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QRectF drawn = line.naturalTextRect();
            const qreal start = label->layoutDirection() == Qt::LeftToRight ? drawn.left() : width - drawn.right();
            // A line longer than the label starts at its margin and runs over the other edge.
            if (std::abs(start) > 1 && drawn.width() < width)
                startsAtTheMargin = false;
        }
        layout.endLayout();
        if (!startsAtTheMargin)
            off.push_back(text.toStdString());
    }
    return off;
}

} // namespace tovalin::testing
