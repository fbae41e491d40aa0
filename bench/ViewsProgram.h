#pragma once

// The whole program with its real widgets on Qt's offscreen platform, on a simulated desktop
// with many applications that each own a status item: what the benchmarks of the Icon Shelf and
// the Menu Bar Items page run on.

#include "app/OnboardingStore.h"
#include "bench/AccessoryApps.h"
#include "iconshelf/MenuBarAccessController.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "program/AppViews.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/SimulatedProgram.h"

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovalin::bench {

/// `count` accessory applications with a status item each on a system that leaves the menu bar's
/// items to the program, so the Menu Bar Items page lists every one; with the system's allow-list
/// (native) or the separators.
inline sim::Scenario listedApps(int count, bool native)
{
    sim::Scenario s;
    s.name = std::to_string(count) + " listed applications";
    s.osMajorVersion = 25;
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    s.menuBarFramework.present = native;
    addAccessoryApps(
        s, count,
        [](int i) {
            return std::pair(
                "com.vendor" + std::to_string(i % 40) + ".App" + std::to_string(i), "Application " + std::to_string(i));
        },
        false);
    return s;
}

/// Stretches of main-thread work, in this thread's CPU milliseconds (wall time on a shared machine
/// mostly measures the other processes): every main-queue item of the program, and each step a
/// benchmark hands to `time` (Qt's layout pass, painting). An item the main thread queued for now
/// while running the one before, and Qt's layout and painting after the item that asked for them,
/// run before any input that came meanwhile, as in the program's run loop: they extend the stop
/// they follow. The longest stop is the longest the program kept the main thread from everything
/// else; `total` adds up the stretches that came once `counting`.
class MainThreadStops {
public:
    explicit MainThreadStops(sim::VirtualRunLoop& loop)
        : m_loop(loop)
    {
        loop.setItemTimer([this](double seconds, bool followUp) { note(seconds * 1e3, followUp); });
    }
    ~MainThreadStops() { m_loop.setItemTimer({}); }
    MainThreadStops(const MainThreadStops&) = delete;
    MainThreadStops& operator=(const MainThreadStops&) = delete;

    /// Called after every main-queue item; once it answers true the count starts, that item
    /// included.
    std::function<bool()> startsCounting;
    bool counting = false;
    double longest = 0;
    double total = 0;

    void reset(bool countFromStart)
    {
        startsCounting = {};
        counting = countFromStart;
        longest = 0;
        total = 0;
        m_current = 0;
    }
    /// `followsUp`: the step runs in the same stop as the stretch before it.
    template <class Step> void time(Step&& step, bool followsUp = true)
    {
        const double start = cpuMilliseconds();
        step();
        note(cpuMilliseconds() - start, followsUp);
    }

private:
    static double cpuMilliseconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    void note(double milliseconds, bool followUp)
    {
        m_current = (followUp ? m_current : 0) + milliseconds;
        longest = std::max(longest, m_current);
        if (!counting && startsCounting && startsCounting())
            counting = true;
        if (counting)
            total += milliseconds;
    }
    sim::VirtualRunLoop& m_loop;
    /// The stop the last stretch belongs to, so far.
    double m_current = 0;
};

/// The median of `samples`; 0 for none.
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

/// The program on that machine, onboarded and started.
struct ViewsProgram : testing::BasicSimulatedProgram<qt::QtWindowSystem> {
    ViewsProgram(int count, bool native)
        : BasicSimulatedProgram(listedApps(count, native))
    {
        installAppViews(env);
        OnboardingStore::finish();
        StatusBarController::shared().finishStartup();
        settle();
    }
    virtual ~ViewsProgram() { loop.setItemTimer({}); }

    void settle()
    {
        loop.runUntilIdle();
        QCoreApplication::processEvents();
    }

    /// Lets the Icon Shelf's scan in flight land, then Qt lay out and paint `frame`, then what
    /// the landing set going run; `stops` times every stretch and counts from the scan's merge on.
    void landScan(MainThreadStops& stops, QWidget& frame)
    {
        auto& model = MenuBarAccessController::shared().model();
        stops.counting = false;
        stops.total = 0;
        stops.startsCounting = [&model, wasLoading = model.isLoading()]() mutable {
            const bool landed = wasLoading && !model.isLoading();
            wasLoading = model.isLoading();
            return landed;
        };
        while (model.isLoading()) {
            loop.runUntilIdle();
            if (model.isLoading())
                loop.advance(0.001);
        }
        loop.runUntilIdle();
        stops.time([] { QCoreApplication::processEvents(); });
        stops.time([&] { benchmark::DoNotOptimize(frame.grab()); });
        // What the landing set going runs on later turns as in the program: the bar's apply of
        // the new catalog, the ticks that follow. Each is a stop of its own.
        loop.advance(settleSeconds);
        stops.time([] { QCoreApplication::processEvents(); }, false);
    }
    /// How long after the landing its follow-ups are let run.
    static constexpr double settleSeconds = 1.0;
};

/// One program at a time (one environment is current at a time), made anew when the size or the
/// engine changes; `Program` is a `ViewsProgram` that may open windows of its own. Its widgets go
/// before the application does: `releasePrograms` at the end of main.
template <class Program> Program& programFor(int count, bool native);
void releasePrograms();

namespace detail {
inline std::unique_ptr<ViewsProgram>& current()
{
    static std::unique_ptr<ViewsProgram> program;
    return program;
}
} // namespace detail

template <class Program> Program& programFor(int count, bool native)
{
    static std::pair<int, bool> made{0, false};
    auto& current = detail::current();
    auto* program = dynamic_cast<Program*>(current.get());
    if (!program || made != std::pair{count, native}) {
        current.reset();
        auto fresh = std::make_unique<Program>(count, native);
        program = fresh.get();
        current = std::move(fresh);
        made = {count, native};
    }
    return *program;
}

inline void releasePrograms()
{
    detail::current().reset();
}

} // namespace tovalin::bench
