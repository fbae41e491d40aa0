/*
 * Draws an on/off switch on top of Qt's checkable button, which keeps the state and handles the
 * clicks. Painting goes from back to front: track, focus ring, knob shadow, knob. The knob's size
 * and position are worked out from the track, so it follows the two track constants, and it sits
 * at one end or the other with nothing in between.
 */
#include "platform/qt/SwitchControl.h"

#include "platform/qt/SystemLooks.h"

#include <QPainter>
#include <QPainterPath>

namespace tovalin::qt {

namespace {

// The regular control size of the platform's switch.
constexpr int kTrackWidth = 38;
constexpr int kTrackHeight = 22;
constexpr double kKnobInset = 2;

QColor named(std::string_view name, QColor fallback)
{
    return SystemLooks::color(name).value_or(fallback);
}

} // namespace

SwitchControl::SwitchControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchControl::sizeHint() const
{
    return {kTrackWidth, kTrackHeight};
}

bool SwitchControl::hitButton(const QPoint& position) const
{
    // The whole rectangle takes clicks, including the corners outside the rounded track.
    return rect().contains(position);
}

void SwitchControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // The track is centred in a taller widget. Pulling each edge in by half a pixel leaves it 37
    // by 21 and lets the one-pixel outline fall on whole pixels.
    const QRectF track
        = QRectF(0, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    if (isChecked()) {
        painter.fillPath(trackPath, named("controlAccentColor", QColor(0, 122, 255)));
    } else {
        // The off state is a translucent black, so what lies behind the switch shows through, and
        // the outline keeps its edge visible.
        painter.fillPath(trackPath, QColor(0, 0, 0, 26));
        painter.setPen(QPen(QColor(0, 0, 0, 38), 1));
        painter.drawPath(trackPath);
    }
    if (hasFocus()) {
        QColor ring = named("controlAccentColor", QColor(0, 122, 255));
        ring.setAlpha(128);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The ring lies one pixel outside the track, and its radius grows by the same amount to
        // keep the curves parallel.
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    const double knobRadius = radius - kKnobInset;
    // The track's radius of 10.5 gives a knob radius of 8.5, so the centre is at x = 11 when off
    // and x = 27 when on.
    const double knobX = isChecked() ? track.right() - kKnobInset - knobRadius : track.left() + kKnobInset + knobRadius;
    const QPointF knob(knobX, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // Slightly larger and lower than the knob, so only a thin rim of shadow shows once the knob
    // covers it.
    painter.drawEllipse(knob + QPointF(0, 0.7), knobRadius + 0.3, knobRadius + 0.3);
    painter.setBrush(isDown() ? QColor(240, 240, 240) : QColor(Qt::white));
    painter.drawEllipse(knob, knobRadius, knobRadius);
}

} // namespace tovalin::qt
