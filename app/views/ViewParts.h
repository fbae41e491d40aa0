#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

#include <string>

class QLabel;
class QPushButton;
class QWidget;

namespace tovalin {

/// What the program's small panels' views share: texts that double as accessible names, fonts by
/// pixel size, and the dark heads-up material of the notices under the arrow.
namespace ViewParts {

QString text(const std::string& utf8);
/// Shows `value` as plain text and makes it the control's accessible name, by which tests and the
/// console find it.
void setText(QLabel* label, const QString& value);
void setText(QPushButton* button, const QString& value);
QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal);

/// Paints the dark translucent heads-up material in a rounded rectangle filling `widget`.
void paintHudCard(QWidget& widget, double radius);
/// The style sheet of a button on that material.
QString hudButtonStyle();
/// The colours of text and controls on that material: light text, translucent light fields.
QPalette hudPalette();

} // namespace ViewParts

} // namespace tovalin
