#include "platform/qt/SymbolWidgets.h"

#include "platform/qt/SymbolImages.h"
#include "platform/qt/SystemLooks.h"

#include <QIcon>
#include <QPalette>

namespace tovalin::qt::SymbolWidgets {

namespace {

constexpr const char* kShownSymbol = "tovalinShownSymbol";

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

std::string shownSymbol(const QWidget& widget)
{
    return widget.property(kShownSymbol).toString().toStdString();
}

} // namespace tovalin::qt::SymbolWidgets
