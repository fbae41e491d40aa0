/*
 * Builds a style sheet for the button from one accent colour, with a darker shade for the pressed
 * state and a half transparent one for the disabled state.
 */
#include "platform/qt/ProminentButtonStyle.h"

#include "platform/qt/SystemLooks.h"

#include <QPushButton>

namespace tovalin::qt {

void applyProminentStyle(QPushButton& button)
{
    // Without a system accent colour this blue is used.
    const QColor accent = SystemLooks::color("controlAccentColor").value_or(QColor(0, 122, 255));
    const QColor pressed = accent.darker(120);
    QColor faded = accent;
    faded.setAlphaF(0.5f);
    // Alpha is written from 0 to 255, so the opaque fallback becomes "rgba(0, 122, 255, 255)".
    const auto rgba = [](const QColor& color) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
    };
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                                        "border-radius: 5px; padding: 3px 10px; }"
                                        "QPushButton:pressed { background-color: %2; }"
                                        "QPushButton:disabled { background-color: %3; }")
                             .arg(rgba(accent), rgba(pressed), rgba(faded)));
}

} // namespace tovalin::qt
