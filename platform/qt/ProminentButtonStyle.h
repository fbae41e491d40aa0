#pragma once

class QPushButton;

namespace tovalin::qt {

/// The platform's prominent bordered button: its title in white on a rounded fill of the accent
/// colour (darker while pressed, faded while disabled), at the size a bordered button of its font
/// has. The button keeps its font, so a small control stays small.
void applyProminentStyle(QPushButton& button);

} // namespace tovalin::qt
