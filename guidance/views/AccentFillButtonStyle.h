#pragma once

#include <QColor>

class QPushButton;

namespace tovalin {

/// The filled accent-blue button of the coach panels: semibold white text, 8 pt above and below
/// and 14 pt beside it, on a rounded rectangle (radius 8) of `fill`, drawn at 82 % while
/// pressed. With `expands` the button takes the width its row offers; without, it keeps the
/// width of its title.
struct AccentFillButtonStyle {
    bool expands = false;

    /// sRGB (0, 0.478, 1).
    static const QColor& fill();
    static constexpr double pressedOpacity = 0.82;

    void apply(QPushButton& button) const;
};

} // namespace tovalin
