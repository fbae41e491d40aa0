#include "platform/qt/QtMainQueue.h"

#include "platform/WorkerQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>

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
    // Not a blocking queued call: the worker's queue may be taken down by the main thread, which
    // then cannot serve the hand-off; the queue abandons the wait instead (see HandOffWait).
    struct HandOff {
        std::mutex mutex;
        std::condition_variable settled;
        bool ran = false;
        bool abandoned = false;
    };
    auto handOff = std::make_shared<HandOff>();
    const platform::WorkerQueue::HandOffWait wait([handOff] {
        std::lock_guard lock(handOff->mutex);
        handOff->abandoned = true;
        handOff->settled.notify_all();
    });
    std::unique_lock lock(handOff->mutex);
    if (handOff->abandoned)
        return;
    // The work runs under the hand-off's lock, so an abandoned wait never returns while it runs
    // and a hand-off that runs after the wait was abandoned touches nothing of the worker's.
    async([handOff, &work] {
        std::lock_guard lock(handOff->mutex);
        if (handOff->abandoned)
            return;
        work();
        handOff->ran = true;
        handOff->settled.notify_all();
    });
    handOff->settled.wait(lock, [&] { return handOff->ran || handOff->abandoned; });
}

bool QtMainQueue::isMainThread() const
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return true;
    // Asked at every simulated Accessibility message: a thread's own QThread is looked up once.
    thread_local QThread* const current = QThread::currentThread();
    return current == app->thread();
}

} // namespace tovalin::qt
