#pragma once

#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/SystemLooks.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace tovalin::testing {

/// The symbols shown as pictures by the widgets under `root` that a person sees.
inline std::set<std::string> shownSymbols(const QWidget& root)
{
    std::set<std::string> shown;
    for (const auto* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        if (auto symbol = qt::SymbolWidgets::shownSymbol(*widget); !symbol.empty())
            shown.insert(std::move(symbol));
    }
    return shown;
}

/// The shown texts under `root` holding the mark of a symbol that has no glyph of its own.
inline std::vector<std::string> catchAllMarks(const QWidget& root)
{
    const QString mark = qt::SystemLooks::symbolGlyph("no.such.symbol");
    std::vector<std::string> found;
    for (const auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && label->text().contains(mark))
            found.push_back(label->text().toStdString());
    for (const auto* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root) && button->text().contains(mark))
            found.push_back(button->text().toStdString());
    return found;
}

/// Whether the button's face, just inside its leading edge at mid-height, is drawn in `fill`.
inline bool drawnFilledWith(QWidget& button, const QColor& fill)
{
    const QImage face = button.grab().toImage();
    const QColor seen = face.pixelColor(4 * face.width() / button.width(), face.height() / 2);
    return std::abs(seen.red() - fill.red()) <= 8 && std::abs(seen.green() - fill.green()) <= 8
        && std::abs(seen.blue() - fill.blue()) <= 8;
}

} // namespace tovalin::testing
