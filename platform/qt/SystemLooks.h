#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <string_view>

namespace tovalin::qt {

/// Stand-ins for the system's symbol images and named colours, which this platform lacks. The
/// names are what the program and its tests deal in; these looks are only for people.
namespace SystemLooks {

/// A text glyph for a system symbol name; a neutral mark for a name without one, "" for "".
QString symbolGlyph(std::string_view name);
/// The light-mode value of a named system colour ("systemBlue", "controlBackgroundColor", …);
/// absent for a name it does not know.
std::optional<QColor> color(std::string_view name);

} // namespace SystemLooks

} // namespace tovalin::qt
