#include "platform/qt/SymbolWidgets.h"

#include "platform/qt/SymbolImages.h"
#include "platform/qt/SystemLooks.h"

#include <QIcon>
#include <QPainter>
#include <QPalette>

namespace tovalin::qt::SymbolWidgets {

namespace {

constexpr const char* kShownSymbol = "tovalinShownSymbol";
/// The room a push button's style leaves between its icon and where its title's first letter
/// shows (it reserves 4, but centres the title by its box, and a capital's ink starts at once).
constexpr int kStyleIconSpacing = 2;

/// The symbol's picture, remembered on the widget as what it shows.
QPixmap picture(QWidget& widget, std::string_view name, int points, const QColor& tint)
{
    QPixmap image = SymbolImages::image(name, points, widget.devicePixelRatioF(), tint);
    widget.setProperty(
        kShownSymbol, image.isNull() ? QString() : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return image;
}

} // namespace

void show(QLabel& label, std::string_view name, int points, const QColor& tint)
{
    label.setAlignment(Qt::AlignCenter);
    if (const QPixmap image = picture(label, name, points, tint); !image.isNull()) {
        label.setPixmap(image);
        return;
    }
    QFont glyphFont = label.font();
    glyphFont.setPixelSize(points);
    label.setFont(glyphFont);
    label.setTextFormat(Qt::PlainText);
    label.setText(SystemLooks::symbolGlyph(name));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, tint);
    label.setPalette(palette);
}

void show(QAbstractButton& button, std::string_view name, int points, const QColor& tint, const QString& text)
{
    if (const QPixmap image = picture(button, name, points, tint); !image.isNull()) {
        button.setIcon(QIcon(image));
        button.setIconSize(QSize(points, points));
        button.setText(text);
        return;
    }
    button.setIcon(QIcon());
    const QString glyph = SystemLooks::symbolGlyph(name);
    button.setText(text.isEmpty() ? glyph : glyph + QStringLiteral(" ") + text);
}

void show(QAbstractButton& button, std::string_view name, int points, const QColor& tint, const QString& text, int gap)
{
    show(button, name, points, tint, text);
    const int extra = gap - kStyleIconSpacing;
    if (button.icon().isNull() || text.isEmpty() || extra <= 0)
        return;
    // The icon carries the rest of the gap as clear room on its trailing side.
    const QPixmap image = picture(button, name, points, tint);
    const qreal ratio = image.devicePixelRatio();
    QPixmap widened(QSize(static_cast<int>((points + extra) * ratio), image.height()));
    widened.setDevicePixelRatio(ratio);
    widened.fill(Qt::transparent);
    QPainter painter(&widened);
    painter.drawPixmap(0, 0, image);
    painter.end();
    button.setIcon(QIcon(widened));
    button.setIconSize(QSize(points + extra, points));
}

std::string shownSymbol(const QWidget& widget)
{
    return widget.property(kShownSymbol).toString().toStdString();
}

} // namespace tovalin::qt::SymbolWidgets
