#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// Stable identifier of a connected display (AppKit's "NSScreenNumber"); it survives
/// rearranging and reconnecting the same display.
using ScreenId = uint32_t;

/// One connected screen, as a value read at one moment.
struct Screen {
    ScreenId id = 0;
    std::string localizedName;
    /// Global AppKit coordinates (y up). The primary screen's frame has its origin at (0, 0).
    Rect frame;
    /// The frame minus the menu bar and the Dock.
    Rect visibleFrame;
    /// Areas the system keeps clear, e.g. the camera housing at the top of a notched screen.
    EdgeInsets safeAreaInsets;
    /// The usable strips left and right of the camera notch along the top edge; both absent on a
    /// screen without a notch. The notch is the gap between them.
    std::optional<Rect> auxiliaryTopLeftArea;
    std::optional<Rect> auxiliaryTopRightArea;

    /// The menu-bar band's height: how far the visible frame stays below the top (0 when the
    /// menu bar is hidden on this screen).
    double menuBarHeight() const
    {
        const double h = frame.maxY() - visibleFrame.maxY();
        return h > 0.0 ? h : 0.0;
    }

    bool operator==(const Screen&) const = default;
};

/// The connected screens (AppKit's NSScreen list). Main thread.
class ScreenList {
public:
    virtual ~ScreenList() = default;

    /// In system order; the first is the primary screen (frame origin 0,0). May be empty. The list
    /// stays valid until the screens change.
    virtual const std::vector<Screen>& screens() const = 0;
    /// The screen with the keyboard focus (AppKit's `main`), absent without screens.
    virtual std::optional<Screen> mainScreen() const = 0;
    /// The system status bar's thickness in points (the menu-bar band the status items fill).
    virtual double statusBarThickness() const = 0;

    /// The screens' frames, in the same order.
    std::vector<Rect> frames() const
    {
        const auto& all = screens();
        std::vector<Rect> frames;
        frames.reserve(all.size());
        for (const auto& s : all)
            frames.push_back(s.frame);
        return frames;
    }

    std::optional<Screen> screen(ScreenId id) const
    {
        for (auto& s : screens()) {
            if (s.id == id)
                return s;
        }
        return std::nullopt;
    }
};

/// Posted on the default notification centre, without object or user info, after screens were
/// connected, disconnected, rearranged or resized.
inline constexpr std::string_view kScreenParametersDidChange = "NSApplicationDidChangeScreenParametersNotification";

} // namespace tovalin::platform
