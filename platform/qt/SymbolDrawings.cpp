/*
 * Paints symbols from lines, arcs and filled paths, in coordinates where the square runs from 0 to
 * 16 on both axes. The caller scales the painter first, so pen widths grow with the picture. Only
 * opacity matters in the result: `SymbolImages` replaces the black with its tint afterwards, so a
 * detail inside a filled shape has to be a real hole, not another colour. The drawings set their
 * own pen and leave it changed, but put the composition mode back to SourceOver after cutting a
 * hole.
 */
#include "platform/qt/SymbolDrawings.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <array>
#include <functional>
#include <utility>

namespace tovalin::qt::SymbolDrawings {

namespace {

constexpr double kStroke = 1.6;
const QPointF kMiddle(8, 8);

// Round caps run half the width past a line's end points, so end points near the edge of the
// square need that much room.
QPen roundPen(double width = kStroke)
{
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

/// A filled disc with `mark` drawn as a hole through it, so the mark shows once tinted.
void discWithHole(QPainter& painter, const std::function<void(QPainter&)>& mark)
{
    // Without a pen the disc keeps its exact radius and covers 0.5 to 15.5.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(kMiddle, 7.5, 7.5);
    // Clear erases whatever the mark's pen and brush cover, whatever their colour, so the mark
    // still has to paint with something. The target needs an alpha channel for the hole to be
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    mark(painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Leaves the composition mode alone, so the same strokes serve as a black mark and, inside
// `discWithHole`, as a cut.
void chevron(QPainter& painter, const QPointF& from, const QPointF& tip, const QPointF& to)
{
    painter.setPen(roundPen(2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF{from, tip, to});
}

} // namespace

void waveform(QPainter& painter)
{
    painter.setPen(roundPen());
    // Full bar lengths before the round caps. The tallest, 13, runs from y 1.5 to 14.5, and its
    // caps of 0.8 take it to 0.7 and 15.3, still inside the square.
    constexpr std::array<double, 7> heights{3, 7, 12, 8, 13, 6, 3};
    for (size_t i = 0; i < heights.size(); ++i) {
        // Bars stand at x 2, 4, … 14; at a width of 1.6 that leaves 0.4 clear between neighbours.
        const double x = 2 + 2 * static_cast<double>(i);
        painter.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
    }
}

void antenna(QPainter& painter)
{
    painter.setPen(roundPen());
    const QPointF top(8, 6);
    painter.drawLine(top, QPointF(8, 15));
    for (const double radius : {3.2, 6.0}) {
        // Both rings share the mast's top as their centre. The arcs cover 40 degrees above and
        // below the horizontal on each side, which keeps them clear of the mast.
        const QRectF ring(top.x() - radius, top.y() - radius, 2 * radius, 2 * radius);
        // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
        painter.drawArc(ring, -40 * 16, 80 * 16);
        painter.drawArc(ring, 140 * 16, 80 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(top, 1.6, 1.6);
}

void switches(QPainter& painter)
{
    const auto toggle = [&painter](double top, bool on) {
        const QRectF track(1, top, 14, 6);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.setBrush(on ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        // Half the 1.2 pen is taken off each side so the stroke's outer edge lies on the track.
        // The 2.4 radius is half the remaining height of 4.8, which makes the ends full half
        // circles.
        painter.drawRoundedRect(track.adjusted(0.6, 0.6, -0.6, -0.6), 2.4, 2.4);
        // The knob sits at the centre of the track's rounded end, 3 units in: x 12 when on, x 4
        // when off.
        const QPointF knob(on ? track.right() - 3 : track.left() + 3, track.center().y());
        painter.setPen(Qt::NoPen);
        if (on) {
            // A hole in the filled track, so the knob shows once tinted.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.drawEllipse(knob, 1.8, 1.8);
            // The second switch is drawn after this one and would erase instead of paint if Clear
            // stayed set.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            painter.setBrush(Qt::black);
            painter.drawEllipse(knob, 1.8, 1.8);
        }
    };
    toggle(1.5, true);
    toggle(8.5, false);
}

void chevronDownInDisc(QPainter& painter)
{
    discWithHole(painter, [](QPainter& hole) { chevron(hole, {4.8, 6.6}, {8, 9.8}, {11.2, 6.6}); });
}

void chevronRightInDisc(QPainter& painter)
{
    // The downward chevron's points with x and y swapped, so a change to one shape needs the same
    // swap in the other.
    discWithHole(painter, [](QPainter& hole) { chevron(hole, {6.6, 4.8}, {9.8, 8}, {6.6, 11.2}); });
}

void infoInDisc(QPainter& painter)
{
    discWithHole(painter, [](QPainter& hole) {
        hole.setPen(roundPen(2.0));
        // With its caps the stem covers y 6.4 to 12.8 and the dot ends at 5.8, so 0.6 of the disc
        // stays between them.
        hole.drawLine(QPointF(8, 7.4), QPointF(8, 11.8));
        hole.setPen(Qt::NoPen);
        hole.setBrush(Qt::black);
        hole.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
    });
}

void checkInDisc(QPainter& painter)
{
    discWithHole(painter, [](QPainter& hole) { chevron(hole, {4.6, 8.2}, {7, 10.6}, {11.4, 5.6}); });
}

void crossInDisc(QPainter& painter)
{
    discWithHole(painter, [](QPainter& hole) {
        hole.setPen(roundPen(1.8));
        hole.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
        hole.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
    });
}

void questionInRing(QPainter& painter)
{
    painter.setPen(roundPen(1.3));
    // Has to stay off until the hook is drawn too: drawPath fills even an open path with the
    // current brush.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kMiddle, 7, 7);
    QPainterPath hook;
    hook.moveTo(5.8, 6.2);
    hook.cubicTo(5.8, 3.6, 10.4, 3.6, 10.4, 6.2);
    hook.cubicTo(10.4, 7.8, 8, 8, 8, 9.8);
    painter.setPen(roundPen(1.5));
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(8, 12), 1, 1);
}

void commandKey(QPainter& painter)
{
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    // The inner square's sides run on into a loop at each corner.
    constexpr double near = 6;
    constexpr double far = 10;
    constexpr double loop = 2.4;
    painter.drawRect(QRectF(near, near, far - near, far - near));
    for (const QPointF corner : {QPointF(near, near), QPointF(far, near), QPointF(near, far), QPointF(far, far)}) {
        const double dx = corner.x() < 8 ? -loop : loop;
        const double dy = corner.y() < 8 ? -loop : loop;
        // The loop's centre lies half a radius outside the corner on both axes: corner (6, 6)
        // gives centre (4.8, 4.8) and a circle from 2.4 to 7.2, which overlaps the square's
        // corner.
        painter.drawEllipse(QPointF(corner.x() + dx / 2, corner.y() + dy / 2), loop, loop);
    }
}

void bolt(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The points go round the outline in order, and drawPolygon joins the last to the first.
    painter.drawPolygon(QPolygonF{{9.5, 0.5}, {2.5, 9.2}, {7.4, 9.2}, {6.2, 15.5}, {13.5, 6.6}, {8.6, 6.6}});
}

void globe(QPainter& painter)
{
    painter.setPen(roundPen(1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kMiddle, 7, 7);
    // As tall as the ring, so the meridian meets it at the poles.
    painter.drawEllipse(kMiddle, 3, 7);
    painter.drawLine(QPointF(1, 8), QPointF(15, 8));
    // At 3.6 above the middle the ring is about 6 units to either side. The line stops at 2.6 and
    // its 0.6 cap carries it to 2, on the ring's line.
    painter.drawLine(QPointF(2.6, 4.4), QPointF(13.4, 4.4));
    painter.drawLine(QPointF(2.6, 11.6), QPointF(13.4, 11.6));
}

void compass(QPainter& painter)
{
    painter.setPen(roundPen(1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kMiddle, 7, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{{11.8, 4.2}, {9.2, 9.2}, {6.8, 6.8}});
    // The first half turned about the middle; the two share the edge from (6.8, 6.8) to (9.2, 9.2)
    // and fill one unbroken needle.
    painter.drawPolygon(QPolygonF{{4.2, 11.8}, {6.8, 6.8}, {9.2, 9.2}});
}

void windowOnWindow(QPainter& painter)
{
    painter.setPen(roundPen(1.2));
    painter.setBrush(Qt::NoBrush);
    // The window behind shows only where the front one leaves it.
    painter.drawPolyline(QPolygonF{{5, 3.5}, {5, 1.5}, {15, 1.5}, {15, 9}, {12, 9}});
    // The polyline behind is cut to fit this rectangle, whose edges are at x 11.5 and y 5; moving
    // it means moving those end points too.
    const QRectF front(1, 5, 10.5, 9.5);
    painter.drawRoundedRect(front, 1.5, 1.5);
    painter.drawLine(QPointF(front.left(), 8), QPointF(front.right(), 8));
}

void tray(QPainter& painter)
{
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.moveTo(1.5, 9);
    outline.lineTo(4, 3);
    outline.lineTo(12, 3);
    outline.lineTo(14.5, 9);
    outline.lineTo(14.5, 13.5);
    outline.lineTo(1.5, 13.5);
    outline.closeSubpath();
    painter.drawPath(outline);
    // Starts and ends on the outline's corners at y 9, so the lip joins the sides, and dips 2
    // units between.
    painter.drawPolyline(QPolygonF{{1.5, 9}, {5.5, 9}, {6.5, 11}, {9.5, 11}, {10.5, 9}, {14.5, 9}});
}

void chevronLeft(QPainter& painter)
{
    chevron(painter, {10, 3}, {5, 8}, {10, 13});
}

void chevronDown(QPainter& painter)
{
    chevron(painter, {3, 5.5}, {8, 10.5}, {13, 5.5});
}

void arrowsInCircle(QPainter& painter)
{
    constexpr double radius = 5.4;
    const QRectF ring(kMiddle.x() - radius, kMiddle.y() - radius, 2 * radius, 2 * radius);
    painter.setPen(roundPen(1.4));
    painter.setBrush(Qt::NoBrush);
    // Each arc runs clockwise over half the circle and ends in a head pointing on round it.
    painter.drawArc(ring, 160 * 16, -125 * 16);
    // Starts 180 degrees after the first arc. They run from 160 to 35 and from -20 to -145
    // degrees, leaving 55 degrees open after each for its head.
    painter.drawArc(ring, -20 * 16, -125 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{{11.2, 3.4}, {15.4, 6.6}, {10.6, 8.2}});
    // The other head turned about the middle: each coordinate is 16 minus its partner, as 11.2
    // gives 4.8.
    painter.drawPolygon(QPolygonF{{4.8, 12.6}, {0.6, 9.4}, {5.4, 7.8}});
}

void squaresOutlined(QPainter& painter)
{
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    // Half the 1.3 pen lies outside each square, so the offsets put the outer edges on whole
    // units: 1 to 7 and 9 to 15.
    for (const double x : {1.65, 9.35})
        for (const double y : {1.65, 9.35})
            painter.drawRoundedRect(QRectF(x, y, 5, 5), 1.2, 1.2);
}

void timerDial(QPainter& painter)
{
    // Set 0.8 below the middle: the stem gets its room above, and the ring's stroke still ends at
    // 15.65.
    const QPointF centre(8, 8.8);
    constexpr double radius = 6.2;
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    // Open at the top, where the stem stands.
    painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 105 * 16, 330 * 16);
    painter.drawLine(QPointF(8, 1.2), QPointF(8, 4.2));
    painter.drawLine(centre, QPointF(5.4, 6.2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, 1.1, 1.1);
}

void bellOutline(QPainter& painter)
{
    QPainterPath bell;
    // The curves mirror each other about x 8, so a point moved on one side needs its partner moved
    // as well. Closing the path draws the rim along y 12.
    bell.moveTo(2, 12);
    bell.cubicTo(3.4, 10.6, 3.6, 9.4, 3.6, 7.2);
    bell.cubicTo(3.6, 4.2, 5.6, 2.2, 8, 2.2);
    bell.cubicTo(10.4, 2.2, 12.4, 4.2, 12.4, 7.2);
    bell.cubicTo(12.4, 9.4, 12.6, 10.6, 14, 12);
    bell.closeSubpath();
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bell);
    painter.drawLine(QPointF(8, 0.9), QPointF(8, 2.2));
    // The clapper below the rim.
    painter.drawArc(QRectF(6.2, 11.6, 3.6, 3.2), 180 * 16, 180 * 16);
}

void raisedHand(QPainter& painter)
{
    // The outline of the fingers, the thumb and the palm taken together; the slits between the
    // fingers run down to the palm.
    QPainterPath hand;
    constexpr double finger = 2.3;
    constexpr std::array<std::pair<double, double>, 4> fingers{{{4.2, 3.4}, {6.7, 1.6}, {9.2, 2.2}, {11.7, 4.0}}};
    // Each finger runs down to y 9, past the palm's top at 7.6, so the shapes overlap and can
    // merge. Lefts 2.5 apart with a width of 2.3 leave slits of 0.2.
    for (const auto& [left, top] : fingers)
        hand.addRoundedRect(QRectF(left, top, finger, 9 - top), finger / 2, finger / 2);
    hand.addRoundedRect(QRectF(4.2, 7.6, 9.8, 7.6), 3.6, 3.6);
    QPainterPath thumb;
    // Laid out about the origin, because the transform turns it there by 40 degrees, leaning left,
    // before moving it to the palm's side.
    thumb.addRoundedRect(QRectF(-1.15, -4, finger, 6), finger / 2, finger / 2);
    QTransform place;
    place.translate(4.6, 11.6);
    place.rotate(-40);
    hand.addPath(place.map(thumb));
    // A thinner line than the other outlines: the slits set four strokes side by side.
    painter.setPen(roundPen(0.85));
    painter.setBrush(Qt::NoBrush);
    // Simplifying merges the overlapping shapes into one outline; otherwise the strokes of fingers
    // and thumb would run across the palm.
    painter.drawPath(hand.simplified());
}

void batteryFull(QPainter& painter)
{
    // Lying on its side, as the bar shows it: the case, the terminal on the right, full inside.
    painter.setPen(roundPen(1.1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 4.5, 12.4, 7), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(14.1, 6.6, 1.4, 2.8), 0.6, 0.6);
    // Leaves 1.05 clear inside the case's stroke on all four sides, so the case and its filling
    // stay apart once tinted.
    painter.drawRoundedRect(QRectF(2.6, 6.1, 9.2, 3.8), 1, 1);
}

void gearFilled(QPainter& painter)
{
    // Eight teeth on a solid wheel with a round hole in the middle.
    QPainterPath gear;
    gear.addEllipse(QPointF(8, 8), 5.4, 5.4);
    for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath one;
        // An upright tooth about the origin. Its foot at 4 lies inside the wheel's radius of 5.4,
        // so no gap opens when the two are joined.
        one.addRoundedRect(QRectF(-1.5, -7.4, 3, 3.4), 0.7, 0.7);
        QTransform place;
        place.translate(8, 8);
        place.rotate(tooth * 45.0);
        // United rather than just added: a path fills by the odd-even rule, which would leave the
        // overlap of tooth and wheel empty.
        gear = gear.united(place.map(one));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.3, 2.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(gear.subtracted(hole));
}

void lockOnShield(QPainter& painter)
{
    QPainterPath shield;
    shield.moveTo(8, 1);
    shield.cubicTo(10, 2.4, 12, 2.8, 14, 2.8);
    shield.cubicTo(14, 9, 12.2, 12.8, 8, 15);
    shield.cubicTo(3.8, 12.8, 2, 9, 2, 2.8);
    shield.cubicTo(4, 2.8, 6, 2.4, 8, 1);
    shield.closeSubpath();
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shield);
    painter.setPen(roundPen(1.1));
    painter.drawArc(QRectF(6.4, 5, 3.2, 4), 0, 180 * 16);
    // The arc ends at y 7; these sides carry the shackle down to 8, into the body that starts at
    // 7.8.
    painter.drawLine(QPointF(6.4, 7), QPointF(6.4, 8));
    painter.drawLine(QPointF(9.6, 7), QPointF(9.6, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(5.4, 7.8, 5.2, 3.8), 0.8, 0.8);
}

void playOnScreen(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(0.8, 2.6, 14.4, 10.8), 2.4, 2.4);
    // The pen is still off and the brush still black, so exactly the triangle is erased.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawPolygon(QPolygonF{{6.2, 5.2}, {6.2, 10.8}, {10.8, 8}});
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void clockFace(QPainter& painter)
{
    painter.setPen(roundPen(1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kMiddle, 7, 7);
    // Both hands start from the middle, where their round caps merge into one joint.
    painter.drawLine(kMiddle, QPointF(8, 3.4));
    painter.drawLine(kMiddle, QPointF(11.2, 8));
}

} // namespace tovalin::qt::SymbolDrawings
