/*
 * Drives a discovery session with hand-moved time and compares the written trace of what it asked
 * for and when. A run takes either no owner list, and scans at once, or a list whose owners are
 * revealed one after another, with three scans after each successful reveal. The waits before the
 * scans are 0.35, 0.9 and 1.45 s, counted from the reveal or the previous scan's completion. A run
 * reports one outcome: completed, failed, cancelled or timed out.
 */
#include "iconshelf/MenuBarDiscoverySession.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using Outcome = MenuBarDiscoverySession::Outcome;

/// The runner with hand-driven time: scheduled work runs when `advance` passes its moment, a
/// reveal answers at once (or is held, or fails for one owner), a scan completes after
/// `scanTime` (or never). Everything that happens is written to `events` with its time.
class Runner {
public:
    // The four callbacks are, in order, the timer, the reveal, the scan and the final report. They
    // capture `this`, and `session` is declared before the clock and the timers, so the session's
    // constructor must not call them.
    Runner()
        : session(
            [this](double seconds, std::function<void()> work) {
                const int id = ++m_nextID;
                m_timers.emplace(id, Timer{m_now + seconds, std::move(work)});
                // The returned function cancels the timer by id; calling it after the timer ran
                // finds no such id and changes nothing.
                return [this, id] { m_timers.erase(id); };
            },
            [this](const std::string& owner, std::function<void(bool)> done) {
                events.push_back(at() + " reveal " + owner);
                // Answers here arrive inside the reveal call itself, so the session has to cope
                // with `done` being called before its own call returns.
                if (owner == failingOwner)
                    done(false);
                else if (holdReveals)
                    heldReveal = std::move(done);
                else
                    done(true);
            },
            [this](std::function<void()> completion) {
                events.push_back(at() + " scan");
                // The session gets no way to cancel this completion, so it can still arrive after
                // the run has ended.
                if (scanTime)
                    schedule(*scanTime, std::move(completion));
            },
            [this](Outcome outcome) {
                events.push_back(at() + " finished " + std::string(MenuBarDiscoverySession::name(outcome)));
            })
    {
    }

    // Runs due work in time order, setting the clock to each timer's own moment so that the trace
    // shows exact times. Work scheduled by other work runs in the same call if it falls due before
    // the end.
    void advance(double seconds)
    {
        const double end = m_now + seconds;
        for (;;) {
            auto next = m_timers.end();
            // The strict comparison lets the lowest id win a tie, so timers due at the same moment
            // run in the order they were scheduled.
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            if (next == m_timers.end())
                break;
            m_now = next->second.due;
            // The work is taken out and its entry erased before the call, because the work may
            // itself add or cancel timers and change the map.
            auto work = std::move(next->second.work);
            m_timers.erase(next);
            work();
        }
        m_now = end;
    }
    size_t pending() const { return m_timers.size(); }

    std::vector<std::string> events;
    std::optional<double> scanTime = 0.1;
    std::string failingOwner;
    bool holdReveals = false;
    std::function<void(bool)> heldReveal;
    MenuBarDiscoverySession session;

private:
    struct Timer {
        double due;
        std::function<void()> work;
    };
    void schedule(double seconds, std::function<void()> work)
    {
        m_timers.emplace(++m_nextID, Timer{m_now + seconds, std::move(work)});
    }
    std::string at() const
    {
        char text[16];
        // Two decimals hide the rounding left by adding up the waits, so the traces can be
        // compared as text.
        std::snprintf(text, sizeof text, "%.2f", m_now);
        return text;
    }
    double m_now = 0;
    int m_nextID = 0;
    std::map<int, Timer> m_timers;
};

TEST(MenuBarDiscoverySession, AllAtOnceScansThreeTimesWithGrowingWaitsThenCompletes)
{
    Runner r;
    r.session.start(std::nullopt);
    r.advance(10);
    // Each wait starts when the previous scan has completed (0.1 s each here).
    EXPECT_EQ(r.events, (std::vector<std::string>{"0.35 scan", "1.35 scan", "2.90 scan", "3.00 finished completed"}));
    EXPECT_FALSE(r.session.isRunning());
    EXPECT_EQ(r.pending(), 0u) << "the deadline is cancelled with the run";
}

// With instant scans the times are the sums of the waits: 0.35, then 1.25, then 2.70, where
// com.b's reveal follows at once and its waits begin again. The repeated com.b is dropped and the
// input order does not matter.
TEST(MenuBarDiscoverySession, PerOwnerRevealsEachOwnerOnceInAscendingOrderWithItsOwnScans)
{
    Runner r;
    r.scanTime = 0;
    r.session.start(std::vector<std::string>{"com.b", "com.a", "com.b"});
    EXPECT_EQ(r.session.owners(), (std::vector<std::string>{"com.a", "com.b"}));
    r.advance(10);
    EXPECT_EQ(r.events,
        (std::vector<std::string>{"0.00 reveal com.a", "0.35 scan", "1.25 scan", "2.70 scan", "2.70 reveal com.b",
            "3.05 scan", "3.95 scan", "5.40 scan", "5.40 finished completed"}));
}

// An empty list completes inside `start`. In the second run com.a's scans end at 3.00, and com.b's
// failed reveal then ends the run before com.c is tried. In the third, the cancel at 0.50 falls
// before the second scan, due at 1.35, which therefore does not appear.
TEST(MenuBarDiscoverySession, EndsEarlyOnAnEmptyListAFailedRevealOrACancel)
{
    {
        Runner r;
        r.session.start(std::vector<std::string>{});
        EXPECT_EQ(r.events, (std::vector<std::string>{"0.00 finished completed"}));
    }
    {
        Runner r;
        r.failingOwner = "com.b";
        r.session.start(std::vector<std::string>{"com.a", "com.b", "com.c"});
        r.advance(10);
        EXPECT_EQ(r.events.back(), "3.00 finished failed");
        EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "3.00 reveal com.b"), 1);
    }
    {
        Runner r;
        r.session.start(std::nullopt);
        r.advance(0.5); // the first scan is in flight
        r.session.finish(Outcome::cancelled);
        r.advance(10);
        EXPECT_EQ(r.events, (std::vector<std::string>{"0.35 scan", "0.50 finished cancelled"}))
            << "the late scan completion does nothing";
        EXPECT_EQ(r.pending(), 0u);
    }
}

// The deadline depends on the kind of run: 5 s without an owner list, 90 s for the one-owner list
// here. With 40 s scans the third starts at 0.35 + 40 + 0.9 + 40 + 1.45 = 82.70 and would complete
// at 122.70, well past the deadline.
TEST(MenuBarDiscoverySession, TheDeadlineEndsARunWhoseScansNeverCompleteOrAreTooSlow)
{
    {
        Runner r;
        r.scanTime.reset();
        r.session.start(std::nullopt);
        r.advance(100);
        EXPECT_EQ(r.events, (std::vector<std::string>{"0.35 scan", "5.00 finished timedOut"}));
    }
    {
        Runner r;
        r.scanTime = 40;
        r.session.start(std::vector<std::string>{"com.a"});
        r.advance(200);
        EXPECT_EQ(r.events.back(), "90.00 finished timedOut");
        // One reveal, three scans and the time-out make five; a sixth entry would mean that the
        // completion at 122.70 had restarted something.
        EXPECT_EQ(r.events.size(), 5u) << "the third scan's late completion does nothing";
    }
}

TEST(MenuBarDiscoverySession, StartDuringARunAndFinishWhenIdleChangeNothing)
{
    Runner r;
    r.session.finish(Outcome::cancelled);
    EXPECT_TRUE(r.events.empty()) << "no run, nobody told";
    // Holding the reveal keeps the first run open, so the two further starts really do meet a run
    // in progress.
    r.holdReveals = true;
    r.session.start(std::vector<std::string>{"com.a"});
    r.session.start(std::nullopt);
    r.session.start(std::vector<std::string>{"com.z"});
    EXPECT_EQ(r.events, (std::vector<std::string>{"0.00 reveal com.a"}));
    // A reveal answered after the run ended is dropped.
    r.session.finish(Outcome::cancelled);
    r.heldReveal(true);
    r.advance(10);
    EXPECT_EQ(r.events, (std::vector<std::string>{"0.00 reveal com.a", "0.00 finished cancelled"}));
}

} // namespace
} // namespace tovalin
