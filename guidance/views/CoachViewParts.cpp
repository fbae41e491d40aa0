#include "guidance/views/CoachViewParts.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

namespace tovalin {

QString CoachViewParts::localized(std::string_view key)
{
    return text(LocalizationManager::shared().tr(key));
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
