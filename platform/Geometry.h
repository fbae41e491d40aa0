#pragma once

#include <algorithm>

namespace tovalin::platform {

/// A point in points. Global coordinates are AppKit's: origin at the bottom-left corner of the
/// primary screen, y grows upwards. (The window list is the one exception: see WindowList.h.)
struct Point {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Size&) const = default;
};

/// Insets from the four edges of a rectangle (screen safe areas).
struct EdgeInsets {
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    bool operator==(const EdgeInsets&) const = default;
};

/// A rectangle given by its origin (the corner with the smallest x and y) and its size.
/// Sizes are expected to be non-negative; a rectangle with a zero width or height is empty.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }
    Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height}
    {
    }

    double minX() const { return origin.x; }
    double maxX() const { return origin.x + size.width; }
    double midX() const { return origin.x + size.width / 2.0; }
    double minY() const { return origin.y; }
    double maxY() const { return origin.y + size.height; }
    double midY() const { return origin.y + size.height / 2.0; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return size.width <= 0.0 || size.height <= 0.0; }

    /// Half-open containment, as AppKit's NSPointInRect / NSMouseInRect (unflipped) test it:
    /// the left and lower edges are inside, the right and upper edges are not. So a point with
    /// y == maxY (the very top of a screen) lies on no screen. An empty rectangle contains
    /// nothing.
    bool contains(Point p) const
    {
        return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }

    /// True when the two rectangles share an area (touching edges do not count), as
    /// NSIntersectsRect.
    bool intersects(const Rect& other) const
    {
        return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY()
            && other.minY() < maxY();
    }

    /// The common area; an empty rectangle at the origin when there is none.
    Rect intersection(const Rect& other) const
    {
        if (!intersects(other))
            return Rect();
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }

    bool operator==(const Rect&) const = default;
};

} // namespace tovalin::platform
