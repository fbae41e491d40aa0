#pragma once

#include <QColor>
#include <QPixmap>

#include <string_view>

namespace tovalin::qt {

/// Pictures for the system symbols the program shows: what a system item does (battery, Wi-Fi,
/// clock, …), the arrow's and the divider's looks, and the preferences window's tabs, rows and
/// links, where a text glyph would make them look alike or fall to a colour emoji.
namespace SymbolImages {

/// The symbol `name` as a template image `points` square for a screen of `devicePixelRatio`:
/// every drawn pixel in `tint`. It is a symbolic icon of the system's icon theme where one shows
/// the same thing, else drawn here. Null for a symbol it has no picture of, and when the theme's
/// file cannot be read (said once on the log); the caller then shows `SystemLooks::symbolGlyph`.
QPixmap image(std::string_view name, int points, qreal devicePixelRatio, const QColor& tint);

} // namespace SymbolImages

} // namespace tovalin::qt
