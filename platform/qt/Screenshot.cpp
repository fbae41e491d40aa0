/*
 * Renders a widget to an image and writes images as PNG files, stopping at the first step that
 * fails and describing it in the optional message.
 */
#include "platform/qt/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace tovalin::qt::Screenshot {

QImage capture(QWidget& widget)
{
    // A widget that was never shown may not have its style or layout applied yet, so both are
    // brought up to date before the grab.
    widget.ensurePolished();
    if (auto* layout = widget.layout())
        layout->activate();
    return widget.grab().toImage();
}

bool savePng(const QImage& image, const QString& path, QString* error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("nothing to save: the image is empty");
        return false;
    }
    const QFileInfo file(path);
    // mkpath also succeeds when the folder already exists, so saving there again works.
    if (!QDir().mkpath(file.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder ") + file.absolutePath();
        return false;
    }
    if (!image.save(path, "PNG")) {
        if (error)
            *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

bool savePng(QWidget& widget, const QString& path, QString* error)
{
    return savePng(capture(widget), path, error);
}

} // namespace tovalin::qt::Screenshot
