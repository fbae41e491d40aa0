#pragma once

#include "app/views/ElidedLabel.h"
#include "app/views/PlainText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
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

/// A label of several lines whose text ends in "…" because it needs more lines than it has. Such
/// a text is the program's own wording, which must fit; a name on one line may be shortened by
/// design.
inline bool paragraphShortened(const QLabel& label)
{
    const auto* elided = dynamic_cast<const ElidedLabel*>(&label);
    if (!elided || elided->maxLines() < 2)
        return false;
    const int width = std::max(1, label.contentsRect().width() - 2 * label.margin() - label.indent());
    return PlainText::elidedLines(label.text(), label.font(), width, elided->maxLines() + 1).size()
        > elided->maxLines();
}

/// The field's placeholder, shown while it is empty, needs more room than the line the field
/// draws it on (the style's text area less the field's margins and the two pixels each side
/// that the line edit keeps).
inline bool placeholderCutOff(const QLineEdit& field)
{
    if (field.placeholderText().isEmpty() || !field.text().isEmpty())
        return false;
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.contentsRect();
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect area = field.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                           .marginsRemoved(field.textMargins());
    constexpr int lineMargin = 2;
    const int room = area.width() - 2 * lineMargin;
    return field.fontMetrics().elidedText(field.placeholderText(), Qt::ElideRight, room) != field.placeholderText();
}

/// The texts of an open menu's entries that need more room than the entry has (the title and
/// its shortcut side by side), or that stand past its screen's edge.
inline void collectCutMenuEntries(const QMenu& menu, std::vector<std::string>& cut)
{
    const QRect screen = menu.screen() ? menu.screen()->geometry() : QRect();
    for (auto* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // The menu clips an entry laid out wider than itself.
        const QRect entry = menu.actionGeometry(action).intersected(menu.rect());
        const QFontMetrics metrics(action->font().resolve(menu.font()));
        const QString title = action->text().remove(QLatin1Char('&'));
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        const int needed = metrics.horizontalAdvance(title)
            + (shortcut.isEmpty() ? 0
                                  : metrics.horizontalAdvance(QLatin1Char(' ')) + metrics.horizontalAdvance(shortcut));
        const QRect onScreen(menu.mapToGlobal(entry.topLeft()), entry.size());
        if (needed > entry.width() || (!screen.isEmpty() && !screen.contains(onScreen)))
            cut.push_back(title.toStdString());
    }
}

} // namespace detail

/// The texts shown under `root` that a person would see cut off: a label or a button whose text
/// needs more room than it was given (a text of several lines shortened with "…" included), or one
/// that reaches past an enclosing widget; an empty
/// field's placeholder longer than its line; an entry of an open menu (a pop-up's or a context
/// menu's) without room for its text. Empty when every text is whole. A button that draws its
/// own text shorter (elided) is not seen here: its view tells what it shows.
inline std::vector<std::string> cutOffTexts(const QWidget& root)
{
    std::vector<std::string> cut;
    for (const auto* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty())
            continue;
        if (detail::labelTextCutOff(*label) || detail::paragraphShortened(*label)
            || !detail::insideItsParents(*label, root))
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
    for (const auto* field : root.findChildren<QLineEdit*>()) {
        if (field->isVisibleTo(&root) && detail::placeholderCutOff(*field))
            cut.push_back(field->placeholderText().toStdString());
    }
    for (const auto* menu : root.findChildren<QMenu*>()) {
        if (menu->isVisible())
            detail::collectCutMenuEntries(*menu, cut);
    }
    return cut;
}

} // namespace tovalin::testing
