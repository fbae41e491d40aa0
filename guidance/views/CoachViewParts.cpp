/*
 * Shared helpers for the coach views: text lookup, card painting, measuring and refreshing after a
 * language change. Measuring works from the inside out, since each outer layout relies on the
 * sizes its children report.
 */
#include "guidance/views/CoachViewParts.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"

#include <QLabel>
#include <QLayout>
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

void CoachViewParts::Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-point inset centres the 1-wide outline inside the widget, so its outer half is not
    // clipped.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, QColor(246, 246, 246, 245));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawPath(card);
}

int CoachViewParts::fittingHeight(QWidget& view, QWidget& card, int width)
{
    // A row nested in the card keeps its last measure until its own layout request is handled,
    // a turn later: one whose text just changed is measured afresh now.
    for (auto* inner : card.findChildren<QWidget*>()) {
        if (inner->layout()) {
            inner->layout()->invalidate();
            inner->updateGeometry();
        }
    }
    card.layout()->activate();
    card.updateGeometry();
    auto* layout = view.layout();
    layout->activate();
    // Wrapped text gets taller as it gets narrower, so the height is asked for at the given width
    // when the layout supports that.
    return layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
}

platform::Subscription CoachViewParts::refreshOnLanguageChange(QWidget* widget, std::function<void()> refresh)
{
    QPointer<QWidget> guard(widget);
    // The queued work holds its own copies of the guard and callback; the guard turns null when
    // the widget is destroyed, and the refresh is then skipped.
    return LocalizationManager::shared().objectWillChange().connect([guard, refresh = std::move(refresh)] {
        Environment::current().mainQueue().async([guard, refresh] {
            if (guard)
                refresh();
        });
    });
}

} // namespace tovalin
