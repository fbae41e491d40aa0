#include "platform/qt/SymbolImages.h"

#include "platform/qt/SymbolDrawings.h"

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

// The drawings are made on the 16-unit square the theme's symbolic icons are drawn on.
constexpr double kUnits = 16;

/// Where a symbol's picture comes from: an icon of the theme (its folder and name), or a drawing.
struct Source {
    std::string_view symbol;
    const char* themeIcon;
    void (*draw)(QPainter&);
};

constexpr std::array<Source, 44> kSources{{
    // What the system items do.
    {"keyboard", "devices/input-keyboard-symbolic", nullptr},
    {"key.fill", "status/dialog-password-symbolic", nullptr},
    {"magnifyingglass", "actions/system-search-symbolic", nullptr},
    {"waveform", nullptr, SymbolDrawings::waveform},
    {"wifi", "devices/network-wireless-symbolic", nullptr},
    {"antenna.radiowaves.left.and.right", nullptr, SymbolDrawings::antenna},
    {"battery.100", nullptr, SymbolDrawings::batteryFull},
    {"speaker.wave.2.fill", "status/audio-volume-medium-symbolic", nullptr},
    {"sun.max.fill", "status/display-brightness-symbolic", nullptr},
    {"moon.fill", "status/weather-clear-night-symbolic", nullptr},
    {"play.rectangle.fill", nullptr, SymbolDrawings::playOnScreen},
    {"rectangle.on.rectangle", "actions/edit-copy-symbolic", nullptr},
    {"network", "places/network-workgroup-symbolic", nullptr},
    {"clock", nullptr, SymbolDrawings::clockFace},
    {"switch.2", nullptr, SymbolDrawings::switches},
    // The arrow, the divider and the shelf's own controls.
    {"chevron.left", nullptr, SymbolDrawings::chevronLeft},
    {"chevron.down", nullptr, SymbolDrawings::chevronDown},
    {"chevron.down.circle.fill", nullptr, SymbolDrawings::chevronDownInDisc},
    {"eye.slash", "actions/view-conceal-symbolic", nullptr},
    {"lock.shield", nullptr, SymbolDrawings::lockOnShield},
    {"arrow.clockwise", "actions/view-refresh-symbolic", nullptr},
    // The preferences window's tabs, pages and rows.
    {"gearshape.fill", nullptr, SymbolDrawings::gearFilled},
    {"square.grid.2x2.fill", "actions/view-grid-symbolic", nullptr},
    {"square.grid.2x2", nullptr, SymbolDrawings::squaresOutlined},
    {"command", nullptr, SymbolDrawings::commandKey},
    {"info.circle.fill", nullptr, SymbolDrawings::infoInDisc},
    {"questionmark.circle", nullptr, SymbolDrawings::questionInRing},
    {"bolt.fill", nullptr, SymbolDrawings::bolt},
    {"bell", nullptr, SymbolDrawings::bellOutline},
    {"timer", nullptr, SymbolDrawings::timerDial},
    {"globe", nullptr, SymbolDrawings::globe},
    {"safari", nullptr, SymbolDrawings::compass},
    {"hand.raised", nullptr, SymbolDrawings::raisedHand},
    {"arrow.up.left.and.arrow.down.right", "actions/view-fullscreen-symbolic", nullptr},
    {"macwindow.on.rectangle", nullptr, SymbolDrawings::windowOnWindow},
    {"chevron.right.circle.fill", nullptr, SymbolDrawings::chevronRightInDisc},
    {"arrowtriangle.right.fill", "ui/pan-end-symbolic", nullptr},
    {"arrow.left.and.right", "actions/object-flip-horizontal-symbolic", nullptr},
    {"xmark.circle.fill", nullptr, SymbolDrawings::crossInDisc},
    // The placement coach's mark of an item found in its zone.
    {"checkmark.circle.fill", nullptr, SymbolDrawings::checkInDisc},
    {"checkmark", "actions/object-select-symbolic", nullptr},
    {"tray", nullptr, SymbolDrawings::tray},
    {"exclamationmark.triangle.fill", "status/dialog-warning-symbolic", nullptr},
    // The update window's heading.
    {"arrow.triangle.2.circlepath", nullptr, SymbolDrawings::arrowsInCircle},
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
