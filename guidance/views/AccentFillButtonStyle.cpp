/*
 * Builds a style sheet from the fill colour and sets it on the button together with its width
 * policy.
 */
#include "guidance/views/AccentFillButtonStyle.h"

#include <QPushButton>

#include <cmath>

namespace tovalin {

const QColor& AccentFillButtonStyle::fill()
{
    static const QColor color = QColor::fromRgbF(0, 0.478f, 1, 1);
    return color;
}

void AccentFillButtonStyle::apply(QPushButton& button) const
{
    const QColor& color = fill();
    // Style sheets here take alpha as 0 to 255: 0.82 * 255 = 209.1, rounded to 209.
    const int pressedAlpha = static_cast<int>(std::lround(pressedOpacity * 255));
    // Each `arg` fills every place of its number, so both rules share the colour; the pressed rule
    // changes only the background.
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(%1, %2, %3, 255); color: white;"
                                        " font-weight: 600; padding: 8px 14px; border: none; border-radius: 8px; }"
                                        "QPushButton:pressed { background-color: rgba(%1, %2, %3, %4); }")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(pressedAlpha));
    button.setSizePolicy(expands ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace tovalin
