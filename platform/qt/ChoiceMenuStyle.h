#pragma once

class QMenu;

namespace tovalin::qt {

/// Makes `menu` mark its checked entry the way the platform's pop-up menus do: a check mark
/// beside the current entry only, and no empty box beside the others. The entries stay
/// checkable actions, so what is chosen is still read from them.
void markChoiceWithCheckMark(QMenu& menu);

} // namespace tovalin::qt
