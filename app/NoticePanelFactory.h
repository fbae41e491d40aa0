#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"

#include <memory>
#include <string>

namespace tovalin {

/// Makes the small notice panels that float under the arrow: non-activating, at the status-bar
/// level on every space (also beside full-screen windows), staying when the program deactivates,
/// not movable, transparent around their content and shadowed. Hidden until ordered front.
std::shared_ptr<platform::Window> makeNoticePanel(
    platform::WindowSystem& windows, platform::Size contentSize, std::string identifier);

} // namespace tovalin
