#include "platform/qt/SystemLooks.h"

#include <array>
#include <utility>

namespace tovalin::qt::SystemLooks {

QString symbolGlyph(std::string_view name)
{
    static const std::array<std::pair<std::string_view, const char*>, 39> glyphs{{
        {"chevron.left", "‹"},
        {"chevron.right", "›"},
        {"chevron.left.2", "«"},
        {"chevron.right.2", "»"},
        {"chevron.compact.left", "‹"},
        {"chevron.compact.right", "›"},
        {"line.3.horizontal", "≡"},
        {"circle.fill", "●"},
        {"circle", "○"},
        {"pin.fill", "📌"},
        {"pin", "📌"},
        {"eye.slash", "◌"},
        {"square.grid.2x2", "⊞"},
        {"square.grid.2x2.fill", "⊞"},
        {"arrow.triangle.2.circlepath", "⟳"},
        {"gearshape.fill", "⚙"},
        {"command", "⌘"},
        {"info.circle.fill", "ⓘ"},
        {"questionmark.circle", "?"},
        {"bolt.fill", "ϟ"},
        {"bell", "🔔"},
        {"timer", "⏱"},
        {"globe", "🌐"},
        {"arrow.up.left.and.arrow.down.right", "⤡"},
        {"macwindow.on.rectangle", "❐"},
        {"safari", "🧭"},
        {"hand.raised", "✋"},
        {"checkmark", "✓"},
        {"chevron.down", "⌄"},
        {"chevron.up", "⌃"},
        {"xmark", "✕"},
        {"xmark.circle.fill", "⊗"},
        {"magnifyingglass", "⌕"},
        {"arrow.clockwise", "↻"},
        {"tray", "▭"},
        {"exclamationmark.triangle.fill", "⚠"},
        {"arrowtriangle.right.fill", "▶"},
        {"arrow.left.and.right", "↔"},
        {"chevron.right.circle.fill", "›"},
    }};
    for (const auto& [symbol, glyph] : glyphs) {
        if (symbol == name)
            return QString::fromUtf8(glyph);
    }
    return name.empty() ? QString() : QStringLiteral("◆");
}

std::optional<QColor> color(std::string_view name)
{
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
    return std::nullopt;
}

} // namespace tovalin::qt::SystemLooks
