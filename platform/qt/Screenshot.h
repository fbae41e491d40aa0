#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace tovalin::qt {

/// Pictures for people to look at (tests write them; nothing compares them). Works offscreen.
namespace Screenshot {

/// The widget as it draws itself now, laid out at its current size, children included.
QImage capture(QWidget& widget);
/// Writes an image as PNG, creating the folder; false (with the reason in `error`) when it
/// cannot be written.
bool savePng(const QImage& image, const QString& path, QString* error = nullptr);
/// `capture` then `savePng`.
bool savePng(QWidget& widget, const QString& path, QString* error = nullptr);

} // namespace Screenshot

} // namespace tovalin::qt
