#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>

#include <string>
#include <string_view>

namespace tovalin::qt {

/// A system symbol shown on a widget: its picture (`SymbolImages`) where there is one, else its
/// text glyph (`SystemLooks::symbolGlyph`) in the same colour.
namespace SymbolWidgets {

/// The label shows the symbol `points` square in `tint`, centred.
void show(QLabel& label, std::string_view name, int points, const QColor& tint);
/// The button shows the symbol `points` square in `tint` before `text`.
void show(QAbstractButton& button, std::string_view name, int points, const QColor& tint, const QString& text = {});
/// The same with `gap` points between the symbol's square and `text`, where the button's style
/// would leave its own (narrower) room.
void show(QAbstractButton& button, std::string_view name, int points, const QColor& tint, const QString& text, int gap);

/// The symbol whose picture the widget shows through `show`, "" when it shows none (or a glyph).
std::string shownSymbol(const QWidget& widget);

} // namespace SymbolWidgets

} // namespace tovalin::qt
