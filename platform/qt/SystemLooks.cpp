/*
 * Answers symbol and colour names from two fixed tables, built on the first call and searched
 * front to back for an exact match. A miss is handled differently in each: glyphs fall back to a
 * visible mark, while colours leave the choice to the caller. `SymbolWidgets` turns to the glyphs
 * when a symbol has no picture.
 */
#include "platform/qt/SystemLooks.h"

#include <array>
#include <utility>

namespace tovalin::qt::SystemLooks {

// The array's length has to match its entries: more will not compile, and fewer leave blank pairs
// at the end that an empty name would match.
QString symbolGlyph(std::string_view name)
{
    // Text-style marks only: a colour emoji would stand out of every row it sits in.
    static const std::array<std::pair<std::string_view, const char*>, 46> glyphs{{
        {"chevron.left", "‹"},
        {"chevron.right", "›"},
        {"chevron.down", "⌄"},
        {"chevron.up", "⌃"},
        {"chevron.compact.up", "⌃"},
        {"chevron.down.circle.fill", "▼·"},
        {"chevron.right.circle.fill", "›"},
        {"eye.slash", "◌"},
        {"arrow.clockwise", "↻"},
        {"magnifyingglass", "⌕"},
        {"lock.shield", "⛨"},
        {"keyboard", "⌨"},
        {"key.fill", "⚿"},
        {"waveform", "∿"},
        {"wifi", "≋"},
        {"antenna.radiowaves.left.and.right", "⌖"},
        {"battery.100", "▮"},
        {"speaker.wave.2.fill", "◖"},
        {"sun.max.fill", "☀"},
        {"moon.fill", "☾"},
        {"play.rectangle.fill", "▶"},
        {"rectangle.on.rectangle", "❐"},
        {"network", "⊶"},
        {"clock", "◴"},
        {"switch.2", "⊸"},
        {"gearshape.fill", "⚙"},
        {"square.grid.2x2.fill", "⊞"},
        {"square.grid.2x2", "⊞"},
        {"command", "⌘"},
        {"info.circle.fill", "ⓘ"},
        {"questionmark.circle", "?"},
        {"bolt.fill", "ϟ"},
        {"bell", "⍾"},
        {"timer", "◷"},
        {"globe", "⊕"},
        {"safari", "⊛"},
        {"hand.raised", "☝"},
        {"arrow.up.left.and.arrow.down.right", "⤡"},
        {"macwindow.on.rectangle", "❐"},
        {"arrowtriangle.right.fill", "▶"},
        {"arrow.left.and.right", "↔"},
        {"xmark.circle.fill", "⊗"},
        {"checkmark.circle.fill", "✓"},
        {"arrow.triangle.2.circlepath", "⟳"},
        {"tray", "▭"},
        {"exclamationmark.triangle.fill", "⚠"},
    }};
    // Whole names are compared, so "chevron.down" does not pick up "chevron.down.circle.fill".
    for (const auto& [symbol, glyph] : glyphs) {
        if (symbol == name)
            return QString::fromUtf8(glyph);
    }
    // An unknown name still shows something, while an empty one gives an empty text.
    return name.empty() ? QString() : QStringLiteral("◆");
}

std::optional<QColor> color(std::string_view name)
{
    // Fixed values that do not follow the desktop's palette. A fourth number is the opacity out of
    // 255: 217 is about 85 per cent, 26 about 10.
    static const std::array<std::pair<std::string_view, QColor>, 17> colors{{
        {"labelColor", QColor(0, 0, 0, 217)},
        {"systemBlue", QColor(0, 122, 255)},
        {"controlAccentColor", QColor(0, 122, 255)},
        {"systemOrange", QColor(255, 149, 0)},
        {"systemRed", QColor(255, 59, 48)},
        {"systemGreen", QColor(52, 199, 89)},
        {"systemCyan", QColor(50, 173, 230)},
        {"systemPurple", QColor(175, 82, 222)},
        {"systemIndigo", QColor(88, 86, 214)},
        {"systemTeal", QColor(48, 176, 199)},
        {"secondaryLabelColor", QColor(120, 120, 120)},
        {"tertiaryLabelColor", QColor(120, 120, 120)},
        {"quaternaryLabelColor", QColor(0, 0, 0, 26)},
        {"windowBackgroundColor", QColor(236, 236, 236)},
        {"controlBackgroundColor", QColor(255, 255, 255)},
        {"separatorColor", QColor(0, 0, 0, 26)},
        {"clear", QColor(0, 0, 0, 0)},
    }};
    for (const auto& [colorName, value] : colors) {
        if (colorName == name)
            return value;
    }
    // Distinct from "clear", which is found and returns a fully transparent colour.
    return std::nullopt;
}

} // namespace tovalin::qt::SystemLooks
