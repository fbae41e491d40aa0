#include "platform/qt/SymbolImages.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtGlobal>

#include <array>
#include <cmath>

namespace tovalin::qt::SymbolImages {

namespace {

// The drawings below are made on the 16-unit square the theme's symbolic icons are drawn on.
constexpr double kUnits = 16;
constexpr double kStroke = 1.6;

/// Siri's waveform: seven rounded bars of varying height about the middle.
void drawWaveform(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, kStroke, Qt::SolidLine, Qt::RoundCap));
    constexpr std::array<double, 7> heights{3, 7, 12, 8, 13, 6, 3};
    for (size_t i = 0; i < heights.size(); ++i) {
        const double x = 2 + 2 * static_cast<double>(i);
        painter.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
    }
}

/// An antenna on its mast sending waves to both sides.
void drawAntenna(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, kStroke, Qt::SolidLine, Qt::RoundCap));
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

/// Two switches, one on and one off.
void drawSwitches(QPainter& painter)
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

/// Where a symbol's picture comes from: an icon of the theme (its folder and name), or a drawing.
struct Source {
    std::string_view symbol;
    const char* themeIcon;
    void (*draw)(QPainter&);
};

constexpr std::array<Source, 16> kSources{{
    {"keyboard", "devices/input-keyboard-symbolic", nullptr},
    {"key.fill", "status/dialog-password-symbolic", nullptr},
    {"magnifyingglass", "actions/system-search-symbolic", nullptr},
    {"waveform", nullptr, drawWaveform},
    {"wifi", "devices/network-wireless-symbolic", nullptr},
    {"antenna.radiowaves.left.and.right", nullptr, drawAntenna},
    {"battery.100", "status/battery-level-100-symbolic", nullptr},
    {"speaker.wave.2.fill", "status/audio-volume-medium-symbolic", nullptr},
    {"sun.max.fill", "status/display-brightness-symbolic", nullptr},
    {"moon.fill", "status/weather-clear-night-symbolic", nullptr},
    {"play.rectangle.fill", "actions/media-playback-start-symbolic", nullptr},
    {"rectangle.on.rectangle", "actions/edit-copy-symbolic", nullptr},
    {"network", "places/network-workgroup-symbolic", nullptr},
    {"clock", "categories/emoji-recent-symbolic", nullptr},
    {"switch.2", nullptr, drawSwitches},
    {"lock.shield", "status/changes-prevent-symbolic", nullptr},
}};

/// The theme's file of `icon`, looked up in the system's data folders as the freedesktop icon-theme
/// layout places it; empty when the theme is not installed. Newer releases of the theme
/// keep their symbolic icons in a folder of their own.
QString themeFile(const char* icon)
{
    for (const char* folder : {"icons/Adwaita/scalable/", "icons/Adwaita/symbolic/"}) {
        const QString found = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QLatin1String(folder) + QLatin1String(icon) + QStringLiteral(".svg"));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

/// Draws `source` into `pixels`; false when its theme file cannot be read.
bool paint(const Source& source, QImage& pixels)
{
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    if (source.draw) {
        painter.scale(pixels.width() / kUnits, pixels.height() / kUnits);
        source.draw(painter);
        return true;
    }
    const QString file = themeFile(source.themeIcon);
    if (!file.isEmpty()) {
        QSvgRenderer renderer(file);
        if (renderer.isValid()) {
            renderer.render(&painter, QRectF(pixels.rect()));
            return true;
        }
    }
    static QSet<QString> reported;
    if (const QString icon = QLatin1String(source.themeIcon); !reported.contains(icon)) {
        reported.insert(icon);
        qWarning("Tovalin: the icon theme's %s cannot be read (%s); showing a text mark instead", source.themeIcon,
            file.isEmpty() ? "not installed" : qUtf8Printable(file));
    }
    return false;
}

} // namespace

QPixmap image(std::string_view name, int points, qreal devicePixelRatio, const QColor& tint)
{
    const Source* source = nullptr;
    for (const auto& candidate : kSources) {
        if (candidate.symbol == name)
            source = &candidate;
    }
    if (!source || points <= 0)
        return {};
    const int pixels = static_cast<int>(std::ceil(points * devicePixelRatio));
    // Views ask again on every rendering; each picture is made once.
    static QHash<QString, QPixmap> made;
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
                            .arg(points)
                            .arg(devicePixelRatio)
                            .arg(tint.rgba(), 8, 16);
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;

    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPixmap result;
    if (paint(*source, picture)) {
        // A template image: the drawing gives the shape and its opacity, the tint the colour.
        QPainter tinting(&picture);
        tinting.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinting.fillRect(picture.rect(), tint);
        tinting.end();
        result = QPixmap::fromImage(picture);
        result.setDevicePixelRatio(devicePixelRatio);
    }
    made.insert(key, result);
    return result;
}

} // namespace tovalin::qt::SymbolImages
