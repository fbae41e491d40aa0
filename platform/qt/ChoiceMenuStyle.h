#pragma once

class QMenu;

namespace tovalin::qt {

/// Draws `menu` as the platform draws its menus: an opaque panel with rounded corners and a soft
/// shadow round it, over whatever lies behind. Call before the menu is first shown.
void drawAsPlatformMenu(QMenu& menu);

/// The same, and marks the checked entry the way the platform's pop-up menus do: a check mark
/// beside the current entry only, and no empty box beside the others. The entries stay
/// checkable actions, so what is chosen is still read from them.
void markChoiceWithCheckMark(QMenu& menu);

/// The room the shadow of a menu drawn so takes on each side (0 for any other menu).
int shadowMargin(const QMenu& menu);

} // namespace tovalin::qt
