// The settings store writes on a thread of its own: a write held at the disk holds neither the
// main thread nor the changes made meanwhile, and two stores on one folder still take turns.

#include "platform/AtomicFile.h"
#include "platform/MainQueue.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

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
            m_posted.push_back(std::move(work));
        }
        m_changed.notify_all();
    }
    // The stores here never fail a write, so nothing is tried again later.
    WorkItem asyncAfter(double, std::function<void()>, RunLoopModes) override
    {
        ADD_FAILURE() << "nothing is to wait here";
        return WorkItem::make();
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
            std::function<void()> work;
            {
                std::lock_guard lock(m_mutex);
                if (m_posted.empty())
                    return;
                work = std::move(m_posted.front());
                m_posted.pop_front();
            }
            work();
        }
    }
    /// Waits until another thread posts work, then runs the first piece.
    void runNextPosted()
    {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_posted.empty(); });
            work = std::move(m_posted.front());
            m_posted.pop_front();
        }
        work();
    }

private:
    const std::thread::id m_main = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_posted;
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
        std::string pattern = (fs::temp_directory_path() / "tovalin-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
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
        fs::remove_all(dir);
    }

    PlistUserDefaults open(HandTurnedQueue& queue)
    {
        return PlistUserDefaults(
            file, [this](const std::string& m) { reports.push_back(m); }, &queue);
    }

    WriterGate gate;
    fs::path dir;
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
    auto b = open(queueB);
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

} // namespace
