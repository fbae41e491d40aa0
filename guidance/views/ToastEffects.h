#pragma once

class QWidget;

namespace tovalin {

/// How a status toast's views come and go, wherever they show it.
namespace ToastEffects {

/// Tells Accessibility that `toast` appeared, as an alert its text is read out from.
void announce(QWidget& toast);
/// Fades `widget` out over `seconds`; the view is taken away by its owner when the time is up.
void fadeOut(QWidget& widget, double seconds);
/// Fully shown again (a newer toast came during a fade).
void restore(QWidget& widget);

} // namespace ToastEffects

} // namespace tovalin
