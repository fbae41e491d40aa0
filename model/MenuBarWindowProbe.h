#pragma once

#include "model/ForeignMenuBarWindow.h"
#include "platform/Screens.h"
#include "platform/WindowList.h"

#include <optional>
#include <vector>

namespace tovalin {

/// Reads the system window list for the windows that lie in some screen's menu bar, in the
/// list's order. Nothing is cached: every read asks the window server again, so call it only
/// on demand.
class MenuBarWindowProbe {
public:
    MenuBarWindowProbe(const platform::WindowList& windowList, const platform::ScreenList& screens);

    std::vector<ForeignMenuBarWindow> read() const;
    /// A fresh read against the current environment's window list and screens.
    static std::vector<ForeignMenuBarWindow> snapshot();

    /// The filtering itself: entries as the window list gives them (y down from the top of the
    /// screen whose origin is 0,0) against the screens (y up).
    static std::vector<ForeignMenuBarWindow> menuBarWindows(
        const std::optional<std::vector<platform::WindowInfo>>& entries, const std::vector<platform::Screen>& screens);

private:
    const platform::WindowList& m_windowList;
    const platform::ScreenList& m_screens;
};

} // namespace tovalin
