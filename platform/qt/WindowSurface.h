#pragma once

#include "platform/Geometry.h"

#include <QPoint>
#include <QRect>

class QWidget;

namespace tovalin::qt {

/// Where hosted windows appear: a widget that shows the simulated screens (the desktop viewer),
/// with the mapping between global coordinates (y up) and its own pixels (one per point).
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual QWidget* surfaceWidget() = 0;
    virtual QRect toSurface(const platform::Rect& global) const = 0;
    virtual platform::Point toGlobal(QPoint surfacePoint) const = 0;
};

} // namespace tovalin::qt
