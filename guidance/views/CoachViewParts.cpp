#include "guidance/views/CoachViewParts.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

namespace tovalin {

QString CoachViewParts::text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QString CoachViewParts::localized(std::string_view key)
{
    return text(LocalizationManager::shared().tr(key));
}

void CoachViewParts::setText(QLabel* label, const QString& value)
{
    label->setText(value);
    label->setAccessibleName(value);
}

void CoachViewParts::setText(QPushButton* button, const QString& value)
{
    button->setText(value);
    button->setAccessibleName(value);
}

QFont CoachViewParts::sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QString CoachViewParts::secondaryStyle()
{
    return QStringLiteral("color: rgba(0, 0, 0, 0.55);");
}

void CoachViewParts::paintCard(QWidget& widget, double radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, QColor(246, 246, 246, 245));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawPath(card);
}

platform::Subscription CoachViewParts::refreshOnLanguageChange(QWidget* widget, std::function<void()> refresh)
{
    QPointer<QWidget> guard(widget);
    return LocalizationManager::shared().objectWillChange().connect([guard, refresh = std::move(refresh)] {
        Environment::current().mainQueue().async([guard, refresh] {
            if (guard)
                refresh();
        });
    });
}

} // namespace tovalin
