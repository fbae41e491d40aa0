#pragma once

#include "platform/qt/PopUpMenu.h"
#include "platform/qt/Screenshot.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tovalin::testing {

/// A picture of `frame` (a window or a panel) with its open `menu` drawn over it where the menu
/// stands, or at `origin` (global) where it was opened there, as a person sees the two together.
/// (The test screen is smaller than the desktop, so the menu itself may have been moved onto it.)
inline QImage withMenuOpen(QWidget& frame, QMenu& menu, std::optional<QPoint> origin = std::nullopt)
{
    const QImage under = qt::Screenshot::capture(frame);
    const QImage open = qt::Screenshot::capture(menu);
    const QPoint at = frame.mapFromGlobal(origin.value_or(menu.pos()));
    const QPoint corner(std::min(0, at.x()), std::min(0, at.y()));
    const QRect bounds = QRect(QPoint(0, 0), under.size()).united(QRect(at, open.size()));
    QImage picture(bounds.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(-corner, under);
    painter.drawImage(at - corner, open);
    painter.end();
    return picture;
}

/// Opens `menu` over `button` as a click does and checks it stands there: its chosen entry
/// across the button's middle, its left edge at the button's. Gives where it was opened.
inline QPoint openMenuOver(QWidget& button, QMenu& menu)
{
    qt::PopUpMenu::openOver(button, menu);
    const QPoint origin = qt::PopUpMenu::originOver(button, menu);
    const QRect buttonRect(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QRect entry = menu.actionGeometry(qt::PopUpMenu::chosenEntry(button, menu)).translated(origin);
    EXPECT_TRUE(entry.top() <= buttonRect.center().y() && buttonRect.center().y() <= entry.bottom())
        << "the chosen entry is not on the button";
    EXPECT_LE(std::abs(entry.left() - buttonRect.left()), 12) << "the menu does not open at the button";
    return origin;
}

} // namespace tovalin::testing
