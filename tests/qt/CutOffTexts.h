#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

namespace tovalin::testing {

namespace detail {

/// The widget's own rectangle lies inside each enclosing widget up to `root`, or up to the
/// viewport of a scroll area, whose content may lie outside it by design.
inline bool insideItsParents(const QWidget& widget, const QWidget& root)
{
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            return true;
        const QRect area(widget.mapTo(parent, QPoint(0, 0)), widget.size());
        if (!parent->rect().contains(area))
            return false;
        if (parent == &root)
            return true;
    }
    return true;
}

/// The label's text needs more room than the label has: any width, or more height than the
/// last line's descent (a line box a few pixels short below its baseline clips no letter a
/// person reads; a missing line is far more).
inline bool labelTextCutOff(const QLabel& label)
{
    const int neededHeight = label.wordWrap() ? label.heightForWidth(label.width()) : label.sizeHint().height();
    if (neededHeight - label.height() > label.fontMetrics().descent())
        return true;
    return !label.wordWrap() && label.sizeHint().width() > label.width();
}

} // namespace detail

/// The texts shown under `root` that a person would see cut off: a label or a button whose text
/// needs more room than it was given, or one that reaches past an enclosing widget. Empty when
/// every text is whole. A button that draws its own text shorter (elided) is not seen here: its
/// view tells what it shows.
inline std::vector<std::string> cutOffTexts(const QWidget& root)
{
    std::vector<std::string> cut;
    for (const auto* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty())
            continue;
        if (detail::labelTextCutOff(*label) || !detail::insideItsParents(*label, root))
            cut.push_back(label->text().toStdString());
    }
    for (const auto* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&root) || button->text().isEmpty())
            continue;
        // A style centres a label too wide for its padding over the frame; only the edge cuts
        // its letters.
        const int needed = button->fontMetrics().tightBoundingRect(button->text()).width();
        if (needed > button->width() || !detail::insideItsParents(*button, root))
            cut.push_back(button->text().toStdString());
    }
    return cut;
}

} // namespace tovalin::testing
