/*
 * Announces a toast to assistive technology and fades a widget through an opacity effect.
 */
#include "guidance/views/ToastEffects.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace tovalin {

void ToastEffects::announce(QWidget& toast)
{
    QAccessibleEvent alert(&toast, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void ToastEffects::fadeOut(QWidget& widget, double seconds)
{
    auto* effect = new QGraphicsOpacityEffect(&widget);
    widget.setGraphicsEffect(effect);
    // The animation is a child of the effect. Replacing or removing the effect, as `restore()`
    // does, deletes it and so ends a running fade.
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    // Qt counts in milliseconds: 0.25 seconds gives 250.
    fade->setDuration(static_cast<int>(seconds * 1000));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastEffects::restore(QWidget& widget)
{
    widget.setGraphicsEffect(nullptr);
}

} // namespace tovalin
