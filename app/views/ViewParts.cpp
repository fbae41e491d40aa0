/*
 * Stateless helpers for small panels: string conversion, text setting, fonts, and a dark card with
 * the button style and palette that go on it. The card, the style sheet and the palette each spell
 * out their own colours, so a change of shade has to be made in each.
 */
#include "app/views/ViewParts.h"

#include "app/views/PlainText.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace tovalin {

QString ViewParts::text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

void ViewParts::setText(QLabel* label, const QString& value)
{
    PlainText::show(*label, value);
}

void ViewParts::setText(QPushButton* button, const QString& value)
{
    PlainText::show(*button, value);
}

// The font arrives by value, so the caller's copy keeps its size. A pixel size replaces any point
// size it had.
QFont ViewParts::sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void ViewParts::paintHudCard(QWidget& widget, double radius)
{
    // Qt lets a painter open on a widget only during that widget's paint event, so call this from
    // there.
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(widget.rect()), radius, radius);
    painter.fillPath(card, QColor(30, 30, 30, 225));
}

QString ViewParts::hudButtonStyle()
{
    return QStringLiteral("QPushButton { color: white; background-color: rgba(255, 255, 255, 0.18); border: 1px solid "
                          "rgba(255, 255, 255, 0.25); border-radius: 6px; padding: 0 8px; }"
                          "QPushButton:pressed { background-color: rgba(255, 255, 255, 0.32); }");
}

QPalette ViewParts::hudPalette()
{
    QPalette palette;
    const QColor label(255, 255, 255, 217);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, label);
    // The loop above sets a role for every colour group, disabled included, so these dimmer
    // colours must come after it.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::Base, QColor(255, 255, 255, 38));
    palette.setColor(QPalette::Button, QColor(78, 78, 80));
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    palette.setColor(QPalette::Highlight, QColor(0, 122, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace tovalin
