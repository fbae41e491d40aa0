#include "platform/qt/SymbolDrawings.h"

#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <functional>

namespace tovalin::qt::SymbolDrawings {

namespace {

constexpr double kStroke = 1.6;
const QPointF kMiddle(8, 8);

QPen roundPen(double width = kStroke)
{
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

/// A filled disc with `mark` drawn as a hole through it, so the mark shows once tinted.
void discWithHole(QPainter& painter, const std::function<void(QPainter&)>& mark)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(kMiddle, 7.5, 7.5);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    mark(painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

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
    constexpr std::array<double, 7> heights{3, 7, 12, 8, 13, 6, 3};
    for (size_t i = 0; i < heights.size(); ++i) {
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
        painter.drawRoundedRect(track.adjusted(0.6, 0.6, -0.6, -0.6), 2.4, 2.4);
        const QPointF knob(on ? track.right() - 3 : track.left() + 3, track.center().y());
        painter.setPen(Qt::NoPen);
        if (on) {
            // A hole in the filled track, so the knob shows once tinted.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.drawEllipse(knob, 1.8, 1.8);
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
    discWithHole(painter, [](QPainter& hole) { chevron(hole, {6.6, 4.8}, {9.8, 8}, {6.6, 11.2}); });
}

void infoInDisc(QPainter& painter)
{
    discWithHole(painter, [](QPainter& hole) {
        hole.setPen(roundPen(2.0));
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
        painter.drawEllipse(QPointF(corner.x() + dx / 2, corner.y() + dy / 2), loop, loop);
    }
}

void bolt(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF{{9.5, 0.5}, {2.5, 9.2}, {7.4, 9.2}, {6.2, 15.5}, {13.5, 6.6}, {8.6, 6.6}});
}

void globe(QPainter& painter)
{
    painter.setPen(roundPen(1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kMiddle, 7, 7);
    painter.drawEllipse(kMiddle, 3, 7);
    painter.drawLine(QPointF(1, 8), QPointF(15, 8));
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
    painter.drawPolygon(QPolygonF{{4.2, 11.8}, {6.8, 6.8}, {9.2, 9.2}});
}

void windowOnWindow(QPainter& painter)
{
    painter.setPen(roundPen(1.2));
    painter.setBrush(Qt::NoBrush);
    // The window behind shows only where the front one leaves it.
    painter.drawPolyline(QPolygonF{{5, 3.5}, {5, 1.5}, {15, 1.5}, {15, 9}, {12, 9}});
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
    painter.drawPolyline(QPolygonF{{1.5, 9}, {5.5, 9}, {6.5, 11}, {9.5, 11}, {10.5, 9}, {14.5, 9}});
}

} // namespace tovalin::qt::SymbolDrawings
