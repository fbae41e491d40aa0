#pragma once

#include "app/views/ViewParts.h"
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

/// What the guidance panels' views share: the program's `ViewParts`, the light card they draw on,
/// and redrawing after a language change.
namespace CoachViewParts {

using ViewParts::hudButtonStyle;
using ViewParts::paintHudCard;
using ViewParts::setText;
using ViewParts::sized;
using ViewParts::text;

/// The string table's text for `key`.
QString localized(std::string_view key);
/// The style sheet of secondary text.
QString secondaryStyle();

/// Paints the translucent material in a rounded rectangle filling `widget`.
void paintCard(QWidget& widget, double radius);

/// Calls `refresh` on the main queue's next turn after the language changed (the string table
/// tells before it switches), unless `widget` is gone by then.
[[nodiscard]] platform::Subscription refreshOnLanguageChange(QWidget* widget, std::function<void()> refresh);

} // namespace CoachViewParts

} // namespace tovalin
