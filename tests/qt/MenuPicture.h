#pragma once

#include "platform/qt/Screenshot.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tovalin::testing {

/// A picture of `frame` (a window or a panel) with its open `menu` drawn over it where the menu
/// stands, as a person sees the two together.
inline QImage withMenuOpen(QWidget& frame, QMenu& menu)
{
    const QImage under = qt::Screenshot::capture(frame);
    const QImage open = qt::Screenshot::capture(menu);
    const QPoint at = frame.mapFromGlobal(menu.pos());
    const QPoint origin(std::min(0, at.x()), std::min(0, at.y()));
    const QRect bounds = QRect(QPoint(0, 0), under.size()).united(QRect(at, open.size()));
    QImage picture(bounds.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(-origin, under);
    painter.drawImage(at - origin, open);
    painter.end();
    return picture;
}

} // namespace tovalin::testing
