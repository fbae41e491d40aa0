#pragma once

#include "platform/Signal.h"

#include <QFont>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;
class QWidget;

namespace tovalin {

/// What the guidance panels' views share: texts that double as accessible names, fonts by pixel
/// size, the card they draw on, and redrawing after a language change.
namespace CoachViewParts {

QString text(const std::string& utf8);
/// The string table's text for `key`.
QString localized(std::string_view key);
/// Shows `value` and makes it the control's accessible name, by which tests and the console find it.
void setText(QLabel* label, const QString& value);
void setText(QPushButton* button, const QString& value);
QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal);
/// The style sheet of secondary text.
QString secondaryStyle();

/// Paints the translucent material in a rounded rectangle filling `widget`.
void paintCard(QWidget& widget, double radius);

/// Calls `refresh` on the main queue's next turn after the language changed (the string table
/// tells before it switches), unless `widget` is gone by then.
[[nodiscard]] platform::Subscription refreshOnLanguageChange(QWidget* widget, std::function<void()> refresh);

} // namespace CoachViewParts

} // namespace tovalin
