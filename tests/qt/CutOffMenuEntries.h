#pragma once

#include "platform/qt/DesktopCanvas.h"

#include <QFontMetrics>

#include <string>
#include <vector>

namespace tovalin::testing {

/// The texts of the menu the desktop draws open (a status item's menu, the arrow's context menu)
/// that need more room than they are drawn in, or that stand past the canvas's edge. Empty when
/// every entry is whole.
inline std::vector<std::string> cutOffMenuEntries(const qt::DesktopCanvas& canvas)
{
    std::vector<std::string> cut;
    for (const auto& text : canvas.openMenuTexts()) {
        const bool tooLong = QFontMetrics(text.font).horizontalAdvance(text.text) > text.room.width();
        if (tooLong || !canvas.rect().contains(text.room))
            cut.push_back(text.text.toStdString());
    }
    return cut;
}

} // namespace tovalin::testing
