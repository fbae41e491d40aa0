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

QFont ViewParts::sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void ViewParts::paintHudCard(QWidget& widget, double radius)
{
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

} // namespace tovalin
