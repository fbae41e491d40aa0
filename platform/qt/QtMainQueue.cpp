#include "platform/qt/QtMainQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace tovalin::qt {

using platform::WorkItem;

namespace {

int milliseconds(double seconds)
{
    return seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000.0)) : 0;
}

} // namespace

QtMainQueue::QtMainQueue()
    : m_context(new QObject())
{
}

QtMainQueue::~QtMainQueue()
{
    delete m_context;
}

void QtMainQueue::async(std::function<void()> work)
{
    QMetaObject::invokeMethod(
        m_context, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

WorkItem QtMainQueue::asyncAfter(double seconds, std::function<void()> work, platform::RunLoopModes)
{
    auto item = WorkItem::make();
    const int ms = milliseconds(seconds);
    auto start = [this, ms, item, work = std::move(work)]() mutable {
        QTimer::singleShot(ms, Qt::PreciseTimer, m_context, [item, work = std::move(work)] {
            if (item.claimToRun())
                work();
        });
    };
    if (isMainThread())
        start();
    else
        QMetaObject::invokeMethod(m_context, std::move(start), Qt::QueuedConnection);
    return item;
}

WorkItem QtMainQueue::scheduleRepeating(double interval, std::function<void()> tick, platform::RunLoopModes)
{
    auto item = WorkItem::make();
    const int ms = std::max(1, milliseconds(interval));
    auto start = [this, ms, item, tick = std::move(tick)]() mutable {
        auto* timer = new QTimer(m_context);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, item, tick = std::move(tick)] {
            if (item.isCancelled()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            tick();
        });
        timer->start();
    };
    if (isMainThread())
        start();
    else
        QMetaObject::invokeMethod(m_context, std::move(start), Qt::QueuedConnection);
    return item;
}

void QtMainQueue::sync(std::function<void()> work)
{
    if (isMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(
        m_context, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

bool QtMainQueue::isMainThread() const
{
    auto* app = QCoreApplication::instance();
    return app ? QThread::currentThread() == app->thread() : true;
}

} // namespace tovalin::qt
