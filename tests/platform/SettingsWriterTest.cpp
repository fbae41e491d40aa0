// The settings store writes on a thread of its own: a write held at the disk holds neither the
// main thread nor the changes made meanwhile, and two stores on one folder still take turns,
// also when one of them cannot take the folder's lock in time.

#include "platform/AtomicFile.h"
#include "platform/MainQueue.h"
#include "platform/PendingSettings.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"
#include "tests/support/OtherProcessLock.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace tovalin::platform;
namespace fs = std::filesystem;

namespace {

/// A main queue the test turns by hand: work posted from any thread waits until the test runs it
/// on the test's thread, the main thread.
class HandTurnedQueue final : public MainQueue {
public:
    void async(std::function<void()> work) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_posted.push_back({!isMainThread(), std::move(work)});
        }
        m_changed.notify_all();
    }
    /// Work for later waits until the test says its time has come (`runDelayed`).
    WorkItem asyncAfter(double, std::function<void()> work, RunLoopModes) override
    {
        std::lock_guard lock(m_mutex);
        WorkItem item = WorkItem::make();
        m_delayed.emplace_back(item, std::move(work));
        return item;
    }
    WorkItem scheduleRepeating(double, std::function<void()>, RunLoopModes) override
    {
        ADD_FAILURE() << "nothing is to repeat here";
        return WorkItem::make();
    }
    bool isMainThread() const override { return std::this_thread::get_id() == m_main; }
    void sync(std::function<void()> work) override
    {
        EXPECT_TRUE(isMainThread());
        work();
    }

    /// Ends the turn: runs what is posted, and what that posts, until nothing is left.
    void runPosted()
    {
        for (;;) {
            Posted posted;
            {
                std::lock_guard lock(m_mutex);
                if (m_posted.empty())
                    return;
                posted = std::move(m_posted.front());
                m_posted.pop_front();
                m_otherThreadWorkRan = m_otherThreadWorkRan || posted.fromOtherThread;
            }
            posted.work();
        }
    }
    /// Lets the time of the work for later come: runs what was not cancelled.
    void runDelayed()
    {
        std::vector<std::pair<WorkItem, std::function<void()>>> due;
        {
            std::lock_guard lock(m_mutex);
            due.swap(m_delayed);
        }
        for (auto& [item, work] : due)
            if (item.claimToRun())
                work();
    }
    /// Runs posted work until a piece another thread posted has run. One that a turn
    /// (`runPosted`) ran since the last call counts: the other thread may post before the turn ends.
    void runNextPosted()
    {
        for (;;) {
            Posted posted;
            {
                std::unique_lock lock(m_mutex);
                if (std::exchange(m_otherThreadWorkRan, false))
                    return;
                m_changed.wait(lock, [this] { return !m_posted.empty(); });
                posted = std::move(m_posted.front());
                m_posted.pop_front();
            }
            posted.work();
            if (posted.fromOtherThread)
                return;
        }
    }

private:
    struct Posted {
        bool fromOtherThread = false;
        std::function<void()> work;
    };

    const std::thread::id m_main = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Posted> m_posted;
    bool m_otherThreadWorkRan = false;
    std::vector<std::pair<WorkItem, std::function<void()>>> m_delayed;
};

PropertyValue::Dictionary readSettings(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decodePlist(bytes.str()).value_or(PropertyValue::Dictionary{});
}

/// Holds the first write that comes off the main thread after its contents are flushed and
/// before its rename, with the folder locked, until the test lets it go; keeps every file written.
struct WriterGate {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id mainThread;
    fs::path file;
    bool holding = false;
    bool released = false;
    bool used = false;
    bool stepOnMainThread = false;
    /// Another write took a step while one was held inside the folder lock.
    bool crossed = false;
    std::vector<PropertyValue::Dictionary> written;

    /// Until the write is held, or one ran on the main thread instead.
    void awaitHeld()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return holding || stepOnMainThread; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};
WriterGate* g_gate = nullptr;

void gateProbe(AtomicWriteStep step)
{
    WriterGate& gate = *g_gate;
    std::unique_lock lock(gate.mutex);
    const bool onMain = std::this_thread::get_id() == gate.mainThread;
    if (onMain) {
        gate.stepOnMainThread = true;
        gate.changed.notify_all();
    }
    if (gate.holding)
        gate.crossed = true;
    if (step == AtomicWriteStep::renamed)
        gate.written.push_back(readSettings(gate.file));
    if (step != AtomicWriteStep::contentsFlushed || onMain || gate.used)
        return;
    gate.used = true;
    gate.holding = true;
    gate.changed.notify_all();
    gate.changed.wait(lock, [&] { return gate.released; });
    gate.holding = false;
}

class SettingsWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir / "com.example.test.plist";
        gate.mainThread = std::this_thread::get_id();
        gate.file = file;
        g_gate = &gate;
        setAtomicWriteProbe(gateProbe);
    }
    void TearDown() override
    {
        setAtomicWriteProbe(nullptr);
        g_gate = nullptr;
    }

    PlistUserDefaults open(HandTurnedQueue& queue, PlistUserDefaults::Options options = {})
    {
        return PlistUserDefaults(
            file, [this](const std::string& m) { reports.push_back(m); }, &queue, nullptr, std::move(options));
    }

    WriterGate gate;
    tovalin::testing::TemporaryFolder folder{"tovalin-writer"};
    const fs::path dir = folder.path();
    fs::path file;
    std::vector<std::string> reports;
};

// Opening Preferences stores two values, and switching its tab a third while the first write
// is still at the disk. The write under way ends either at the next turn of the main queue, which
// starts the next write by itself, or at the terminate path's flush, which waits for it.
TEST_F(SettingsWriter, AWriteAtTheDiskHoldsNeitherTheMainThreadNorTheChangesMadeMeanwhile)
{
    for (const bool endedByFlush : {false, true}) {
        SCOPED_TRACE(endedByFlush ? "ended by flush" : "ended by the main queue");
        fs::remove(file);
        gate.used = gate.released = gate.stepOnMainThread = false;
        gate.written.clear();
        HandTurnedQueue queue;
        auto defaults = open(queue);
        defaults.set("launchAtLogin", true);
        defaults.set("preferences_selected_tab", 1);
        queue.runPosted();
        gate.awaitHeld();
        ASSERT_FALSE(gate.stepOnMainThread) << "the main thread wrote the file";

        // The main thread goes on while the write is held at the disk.
        defaults.set("preferences_selected_tab", 2);
        defaults.remove("launchAtLogin");
        defaults.set("app_language", "ja");
        queue.runPosted();
        EXPECT_EQ(defaults.object("preferences_selected_tab"), PropertyValue(2));
        EXPECT_FALSE(defaults.object("launchAtLogin").has_value());
        EXPECT_FALSE(fs::exists(file)) << "the held write has not replaced the file yet";

        gate.release();
        if (endedByFlush) {
            defaults.flush();
            queue.runPosted(); // the held write's end, already taken in, starts nothing more
        } else {
            queue.runNextPosted(); // the held write ends; the next one starts
            queue.runNextPosted(); // and ends
        }
        const PropertyValue::Dictionary meanwhile{{"app_language", "ja"}, {"preferences_selected_tab", 2}};
        EXPECT_EQ(gate.written,
            (std::vector<PropertyValue::Dictionary>{
                {{"launchAtLogin", true}, {"preferences_selected_tab", 1}}, meanwhile}));
        EXPECT_EQ(readSettings(file), meanwhile);
        EXPECT_EQ(defaults.snapshot(), meanwhile);
        EXPECT_FALSE(gate.stepOnMainThread) << "the main thread wrote the file";
        EXPECT_TRUE(defaults.saveBeforeExit());
        EXPECT_TRUE(reports.empty()) << reports.front();
    }
}

// The folder lock spans each writer thread's read, merge and replace: a second store whose write
// comes while the first is held at the disk waits, then reads what the first wrote and keeps it.
TEST_F(SettingsWriter, TwoStoresOnOneFolderWriteInTurnWithoutLosingEachOthersChanges)
{
    std::ofstream(file, std::ios::binary) << encodePlist({{"removed", true}, {"tab", 1}});
    HandTurnedQueue queueA;
    HandTurnedQueue queueB;
    auto a = open(queueA);
    // The second write waits out the first one's rename and flush of the folder, which a busy
    // disk can make longer than the usual bound: here the bound only keeps a fault from hanging.
    auto b = open(queueB, PlistUserDefaults::Options{{}, 60});
    a.set("language", "ja");
    a.remove("removed");
    queueA.runPosted();
    gate.awaitHeld();
    ASSERT_FALSE(gate.stepOnMainThread) << "the main thread wrote the file";

    b.set("tab", 3);
    queueB.runPosted();
    gate.release();
    queueA.runNextPosted();
    queueB.runNextPosted();

    const PropertyValue::Dictionary both{{"language", "ja"}, {"tab", 3}};
    EXPECT_EQ(readSettings(file), both);
    EXPECT_FALSE(gate.crossed) << "the second write went on while the first held the folder";
    EXPECT_EQ(b.snapshot(), both) << "what the other wrote reaches the store with its write";
    EXPECT_EQ(a.snapshot(), (PropertyValue::Dictionary{{"language", "ja"}, {"tab", 1}}));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// A lock on the folder held past the wait: by another program, or by the other store, whose write
// is held at the disk (a slow flush) with the folder locked and will still replace the file with
// what it read before. The write that cannot take the lock in time writes nothing; its change
// stays pending and is tried again, and both changes reach the disk.
TEST_F(SettingsWriter, AWriteThatCannotTakeTheLockInTimeWaitsAndBothChangesReachTheDisk)
{
    for (const bool otherStoreHolds : {false, true}) {
        SCOPED_TRACE(otherStoreHolds ? "the other store's write holds the folder" : "another program holds the folder");
        std::ofstream(file, std::ios::binary) << encodePlist({{"tab", 1}});
        reports.clear();
        gate.used = gate.released = gate.stepOnMainThread = false;
        gate.written.clear();
        // The wait is past its bound at once: no test waits in real time.
        const PlistUserDefaults::Options noWait{{}, 0};
        HandTurnedQueue queueA;
        HandTurnedQueue queueB;
        auto a = open(queueA, noWait);
        auto b = open(queueB, noWait);

        int otherProgram = -1;
        a.set("language", "ja");
        if (otherStoreHolds) {
            queueA.runPosted();
            gate.awaitHeld();
        } else {
            gate.used = true; // no write is held at the disk
            otherProgram = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_EQ(::flock(otherProgram, LOCK_EX), 0);
            queueA.runPosted();
            queueA.runNextPosted(); // a's write gives up
        }
        b.set("tab", 3);
        queueB.runPosted();
        queueB.runNextPosted(); // b's write gives up
        EXPECT_EQ(readSettings(file), (PropertyValue::Dictionary{{"tab", 1}})) << "nothing was written blind";

        if (otherStoreHolds) {
            gate.release();
            queueA.runNextPosted();
        } else {
            ::close(otherProgram);
            queueA.runDelayed();
            queueA.runNextPosted();
        }
        queueB.runDelayed();
        queueB.runNextPosted();

        EXPECT_EQ(readSettings(file), (PropertyValue::Dictionary{{"language", "ja"}, {"tab", 3}}));
        EXPECT_EQ(b.snapshot(), readSettings(file));
        const std::string gaveUp = "defaults not saved: another process has held the lock on " + dir.string()
            + " for more than 0 s; the changes are kept and tried again in 1 s";
        EXPECT_EQ(std::count(reports.begin(), reports.end(), gaveUp), otherStoreHolds ? 1 : 2);
        EXPECT_EQ(
            std::count(reports.begin(), reports.end(), "defaults saved after 1 failed write"), otherStoreHolds ? 1 : 2);
        EXPECT_TRUE(a.saveBeforeExit());
        EXPECT_TRUE(b.saveBeforeExit());
    }
}

// Another instance stalled in the middle of its write (stopped at the disk with the folder
// locked): a store that quits meanwhile neither waits for it nor loses its changes. They are kept
// beside the file, and the stalled write takes them in before it lets the lock go, as does its
// store, whose observers are told.
TEST_F(SettingsWriter, AChangeAtQuitWhileAnotherWriteHoldsTheLockIsTakenInBeforeThatWriteLetsGo)
{
    std::ofstream(file, std::ios::binary) << encodePlist({{"removed", true}, {"tab", 1}});
    HandTurnedQueue queueA;
    HandTurnedQueue queueB;
    auto stalled = open(queueA);
    auto quitting = open(queueB, PlistUserDefaults::Options{{}, 0, 0});
    std::vector<std::string> heard;
    auto observation = stalled.observe("language", [&] { heard.push_back("language"); });
    stalled.set("tab", 2);
    queueA.runPosted();
    gate.awaitHeld();

    quitting.set("language", "ja");
    quitting.remove("removed");
    EXPECT_TRUE(quitting.saveBeforeExit()) << reports.back();
    EXPECT_EQ(pendingSettingsFiles(file).size(), 1u);
    EXPECT_EQ(readSettings(file), (PropertyValue::Dictionary{{"removed", true}, {"tab", 1}}));

    gate.release();
    queueA.runNextPosted();
    const PropertyValue::Dictionary both{{"language", "ja"}, {"tab", 2}};
    EXPECT_EQ(readSettings(file), both);
    EXPECT_EQ(stalled.snapshot(), both);
    EXPECT_EQ(heard, std::vector<std::string>{"language"});
    EXPECT_TRUE(pendingSettingsFiles(file).empty());
}

// Two runs quit while another process holds the lock; a third file under the same kind of name
// holds nothing a reader can use. Once the lock is free, the next store shows both runs' changes,
// the later run's winning, before it writes, and its first write puts them in the file; a store
// that ran all along and changed nothing puts them there as it quits. What was taken in is removed.
TEST_F(SettingsWriter, ChangesKeptBesideTheFileByTwoRunsAreTakenInOldestFirst)
{
    setAtomicWriteProbe(nullptr);
    const PropertyValue::Dictionary before{{"delay", 2}, {"keep", true}, {"tab", 1}};
    const PropertyValue::Dictionary taken{{"delay", 7}, {"language", "de"}};
    const PlistUserDefaults::Options noWait{{}, 0, 0};
    for (const bool byTheNextStore : {true, false}) {
        SCOPED_TRACE(byTheNextStore ? "taken in by the next store" : "taken in by a running store as it quits");
        std::ofstream(file, std::ios::binary) << encodePlist(before);
        HandTurnedQueue runningQueue;
        auto running = open(runningQueue, noWait);
        {
            tovalin::testing::OtherProcessLock otherProcess(dir);
            for (const auto& [delay, remove] : {std::pair{5, "tab"}, std::pair{7, "keep"}}) {
                HandTurnedQueue queue;
                auto run = open(queue, noWait);
                run.set("delay", delay);
                run.set("language", delay == 5 ? "ja" : "de");
                run.remove(remove);
                EXPECT_TRUE(run.saveBeforeExit());
            }
            EXPECT_EQ(readSettings(file), before);
        }
        ASSERT_EQ(pendingSettingsFiles(file).size(), 2u);
        fs::path unreadable = pendingSettingsFiles(file).front();
        unreadable.replace_filename(file.filename().string() + ".pending-00000000000000000001-1");
        std::ofstream(unreadable, std::ios::binary) << "not a property list";
        reports.clear();

        if (byTheNextStore) {
            PlistUserDefaults next(file, [this](const std::string& m) { reports.push_back(m); });
            EXPECT_EQ(next.snapshot(), taken);
            EXPECT_EQ(readSettings(file), before) << "loading writes nothing";
            next.flush();
        } else {
            EXPECT_TRUE(running.saveBeforeExit());
        }
        EXPECT_EQ(readSettings(file), taken);
        EXPECT_TRUE(pendingSettingsFiles(file).empty());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("is unreadable"), std::string::npos) << reports[0];
        EXPECT_TRUE(fs::exists(unreadable.string() + ".unreadable-1"));
        fs::remove(unreadable.string() + ".unreadable-1");
    }
}

// A run quits while its own write waits for the lock another process holds, and another run's
// change is already kept beside the file: its change is kept beside too, and once the lock is
// free both reach the file, once each.
TEST_F(SettingsWriter, AQuitWhoseWriteWaitsForTheLockKeepsItsChangeBesideAnotherRunsKeptChange)
{
    setAtomicWriteProbe(nullptr);
    std::ofstream(file, std::ios::binary) << encodePlist({{"delay", 2.0}, {"language", "en"}});
    {
        tovalin::testing::OtherProcessLock otherProcess(dir);
        keepPendingSettings(file, {{"delay", 5.0}}, {"delay"});
        HandTurnedQueue queue;
        // The write waits for the lock until the quit cuts the wait short.
        auto quitting = open(queue, PlistUserDefaults::Options{{}, FolderLock::kLongestWaitSeconds, 0});
        quitting.set("language", "ja");
        queue.runPosted();
        EXPECT_TRUE(quitting.saveBeforeExit());
        EXPECT_EQ(pendingSettingsFiles(file).size(), 2u) << "the run's change is kept beside the file";
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                      [](const std::string& r) { return r.find("they are lost") != std::string::npos; }),
            0);
    }
    PlistUserDefaults next(file, [this](const std::string& m) { reports.push_back(m); });
    next.flush();
    EXPECT_EQ(readSettings(file), (PropertyValue::Dictionary{{"delay", 5.0}, {"language", "ja"}}));
    EXPECT_TRUE(pendingSettingsFiles(file).empty());
    EXPECT_FALSE(pendingSettingsSignalled(file));
}

// A kept change reaches the file once: the write that takes it in names it in the file, so a run
// that ends before removing it, or cannot remove it, never applies it over a later change. Either
// the run ends at that write (a child process that exits as the file is renamed into place) and
// an earlier version of the program, which knows nothing of kept changes, then writes the user's
// 5.0; or the removals fail, and the user's 5.0 is written by the same run.
TEST_F(SettingsWriter, AKeptChangeTakenInIsNeverAppliedAgain)
{
    setAtomicWriteProbe(nullptr);
    for (const bool endsAtTheWrite : {true, false}) {
        SCOPED_TRACE(endsAtTheWrite ? "the run ends at the write" : "the removals fail");
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file, std::ios::binary) << encodePlist({{"delay", 2.0}, {"tab", 1}});
        const fs::path kept = keepPendingSettings(file, {{"delay", 2.5}}, {"delay"});
        if (endsAtTheWrite) {
            const pid_t run = ::fork();
            if (run == 0) {
                setAtomicWriteProbe([](AtomicWriteStep step) {
                    if (step == AtomicWriteStep::renamed)
                        ::_exit(0);
                });
                PlistUserDefaults taking(file, [](const std::string&) {});
                taking.flush();
                ::_exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(run, &status, 0), run);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_TRUE(fs::exists(kept));
            EXPECT_EQ(readSettings(file).at("delay"), PropertyValue(2.5));
            // As an earlier version writes: every key it does not change as the file holds it.
            PropertyValue::Dictionary olderWrite = readSettings(file);
            olderWrite.insert_or_assign("delay", 5.0);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << encodePlist(olderWrite);
        } else {
            setAtomicWriteFault([](AtomicWriteCall call) { return call == AtomicWriteCall::remove ? EACCES : 0; });
            PlistUserDefaults run(file, [this](const std::string& m) { reports.push_back(m); });
            run.flush();
            EXPECT_EQ(readSettings(file).at("delay"), PropertyValue(2.5));
            run.set("delay", 5.0);
            EXPECT_EQ(readSettings(file).at("delay"), PropertyValue(5.0));
            ASSERT_TRUE(fs::exists(kept));
            setAtomicWriteFault(nullptr);
        }
        PlistUserDefaults next(file, [this](const std::string& m) { reports.push_back(m); });
        EXPECT_EQ(next.snapshot(), (PropertyValue::Dictionary{{"delay", 5.0}, {"tab", 1}}));
        next.flush();
        EXPECT_EQ(readSettings(file), (PropertyValue::Dictionary{{"delay", 5.0}, {"tab", 1}}))
            << "the file names no kept change once they are gone";
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_FALSE(pendingSettingsSignalled(file));
    }
}

// Kept changes and writes of the file come in the order they were made: a change kept before a
// later write of the file gives way for each key that write changed, but not for the others,
// whether the write was this program's (which takes the kept change in first) or an earlier
// version's (which knows nothing of kept changes and keeps the file's other keys as they are).
TEST_F(SettingsWriter, KeptChangesAndWritesOfTheFileComeInTheOrderTheyWereMade)
{
    setAtomicWriteProbe(nullptr);
    const PropertyValue::Dictionary before{{"delay", 2.0}, {"language", "en"}, {"tab", 1}};
    struct Order {
        const char* name;
        bool keptFirst;
        bool byAnEarlierVersion;
        const char* language;
    };
    const Order orders[] = {
        {"kept, then written by an earlier version", true, true, "de"},
        {"written by an earlier version, then kept", false, true, "ja"},
        {"kept, then written by this program", true, false, "de"},
        {"written by this program, then kept", false, false, "ja"},
    };
    for (const auto& [name, keptFirst, byAnEarlierVersion, language] : orders) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(file, std::ios::binary) << encodePlist(before);
        reports.clear();
        const auto keep = [&] {
            keepPendingSettings(file, {{"delay", 2.5}, {"language", "ja"}}, {"delay", "language"});
        };
        const auto write = [&] {
            if (!byAnEarlierVersion) {
                PlistUserDefaults other(file, [](const std::string&) {});
                other.set("language", "de");
                return;
            }
            PropertyValue::Dictionary values = readSettings(file);
            values.insert_or_assign("language", "de");
            std::ofstream(file, std::ios::binary | std::ios::trunc) << encodePlist(values);
            // Its time said outright, as the clock may have moved less than its resolution.
            const auto now = fs::file_time_type::clock::now();
            fs::last_write_time(file, keptFirst ? now + std::chrono::minutes(1) : now - std::chrono::minutes(1));
        };
        if (keptFirst) {
            keep();
            write();
        } else {
            write();
            keep();
        }
        const PropertyValue::Dictionary expected{{"delay", 2.5}, {"language", language}, {"tab", 1}};
        PlistUserDefaults next(file, [this](const std::string& m) { reports.push_back(m); });
        EXPECT_EQ(next.snapshot(), expected);
        next.flush();
        EXPECT_EQ(readSettings(file), expected);
        EXPECT_TRUE(pendingSettingsFiles(file).empty());
        const bool gaveWay = keptFirst && byAnEarlierVersion;
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                      [](const std::string& r) {
                          return r.find("are older than the last write of the settings, which changed \"language\"")
                              != std::string::npos;
                      }),
            gaveWay ? 1 : 0);
    }
}

} // namespace
