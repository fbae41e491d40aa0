#include "platform/qt/BusyIndicator.h"

#include <QPainter>

#include <cmath>

namespace tovalin::qt {

namespace {

constexpr int kSpokes = 8;
// One step of the wheel: a full turn a little under a second.
constexpr int kStepMilliseconds = 110;

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BusyIndicator"));
    setFixedSize(size, size);
    m_turn.setInterval(kStepMilliseconds);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_lead = (m_lead + 1) % kSpokes;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing turns while nobody sees it.
    m_turn.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    QColor ink = palette().color(QPalette::WindowText);
    const double outer = size / 2.0 - 1;
    const double inner = outer * 0.45;
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The lead spoke in full ink, the ones behind it fading.
        const int behind = (m_lead - spoke + kSpokes) % kSpokes;
        ink.setAlphaF(1.0 - 0.8 * behind / (kSpokes - 1));
        painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        const double angle = spoke * 2 * M_PI / kSpokes;
        painter.drawLine(QPointF(inner * std::sin(angle), -inner * std::cos(angle)),
            QPointF(outer * std::sin(angle), -outer * std::cos(angle)));
    }
}

} // namespace tovalin::qt
