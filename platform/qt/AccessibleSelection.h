#pragma once

class QWidget;

namespace tovalin::qt {

/// Whether a control is the chosen one (a highlighted row, the selected segment of a picker), as
/// Accessibility announces it. Qt's own descriptions of rows and plain buttons carry no selected
/// state, so a widget marked here is described with it: selectable, selected while chosen, and
/// otherwise as before (its name, its role, a button's press).
namespace AccessibleSelection {

/// Marks `widget` as selectable and sets whether it is selected; tells Accessibility of a change.
void set(QWidget& widget, bool selected);
/// What Accessibility reads of `widget`: true only when it is announced as selected.
bool isAnnounced(QWidget& widget);

} // namespace AccessibleSelection

} // namespace tovalin::qt
