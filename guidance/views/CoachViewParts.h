#pragma once

#include "app/views/ViewParts.h"
#include "platform/Signal.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;

namespace tovalin {

/// What the guidance panels' views share: the program's `ViewParts`, the light card they draw on,
/// its measure, and redrawing after a language change.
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

/// The card a coach's texts and buttons stand on: the translucent material in a rounded
/// rectangle with corners of 12 pt, filling the widget.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The height `view` needs at `width` for what it now shows. `card`, the widget inside it whose
/// texts just changed, has its layout and the measure its host keeps of it brought up to date
/// first, so the answer is not the one from before the change.
int fittingHeight(QWidget& view, QWidget& card, int width);

/// Calls `refresh` on the main queue's next turn after the language changed (the string table
/// tells before it switches), unless `widget` is gone by then.
[[nodiscard]] platform::Subscription refreshOnLanguageChange(QWidget* widget, std::function<void()> refresh);

} // namespace CoachViewParts

} // namespace tovalin
