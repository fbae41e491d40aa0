#pragma once

#include <QPoint>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

namespace tovalin::qt::PopUpMenu {

/// The entry a pop-up menu opens on: its checked entry, else the one that reads as the button's
/// title, else its first.
QAction* chosenEntry(const QWidget& button, const QMenu& menu);

/// Where `menu`'s top-left corner goes (global) to open over `button` as the platform's pop-up
/// menus do: the chosen entry on the button, the menu's left edge on the button's.
QPoint originOver(const QWidget& button, QMenu& menu);

/// Opens `menu` over `button`, at least as wide as the button.
void openOver(QWidget& button, QMenu& menu);

/// From now on a click on `button`, or Space, opens `menu` over it instead of dropping it below.
void openOverOnPress(QAbstractButton& button, QMenu& menu);

} // namespace tovalin::qt::PopUpMenu
