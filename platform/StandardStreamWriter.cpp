#include "platform/StandardStreamWriter.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tovalin::platform {

namespace {

/// The file a descriptor leads to, so two descriptors of one pipe or terminal share a channel.
std::pair<dev_t, ino_t> fileOf(int descriptor)
{
    struct stat status { };
    if (::fstat(descriptor, &status) != 0)
        return {0, 0};
    return {status.st_dev, status.st_ino};
}

/// False when the reader has gone (or the descriptor fails otherwise).
bool writeAll(int descriptor, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

} // namespace

/// The lines for one file and the thread that writes them.
struct StandardStreamWriter::Channel {
    struct Line {
        int descriptor;
        std::string bytes;
    };

    explicit Channel(std::pair<dev_t, ino_t> file)
        : file(file)
    {
    }

    const std::pair<dev_t, ino_t> file;
    std::vector<int> descriptors;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Line> waiting;
    size_t waitingBytes = 0;
    /// A line taken by the thread and not yet written.
    bool writing = false;
    bool stopping = false;
    /// Lines dropped since the last note of them, and the descriptor the note goes to.
    size_t dropped = 0;
    int droppedFrom = -1;
    std::set<int> closed;

    /// Queues the note of the lines dropped so far. Called with the lock held.
    void noteDropped()
    {
        if (dropped == 0)
            return;
        std::string note = "Tovalin: " + std::to_string(dropped) + (dropped == 1 ? " log line" : " log lines")
            + " dropped, as nobody read them\n";
        waitingBytes += note.size();
        waiting.push_back({droppedFrom, std::move(note)});
        dropped = 0;
    }

    void add(int descriptor, std::string_view line)
    {
        std::lock_guard lock(mutex);
        if (closed.count(descriptor))
            return;
        if (waitingBytes + line.size() + 1 > kMostBufferedBytes) {
            ++dropped;
            droppedFrom = descriptor;
            return;
        }
        noteDropped();
        std::string bytes(line);
        bytes.push_back('\n');
        waitingBytes += bytes.size();
        waiting.push_back({descriptor, std::move(bytes)});
        changed.notify_all();
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (waiting.empty())
                return;
            Line line = std::move(waiting.front());
            waiting.pop_front();
            waitingBytes -= line.bytes.size();
            if (closed.count(line.descriptor))
                continue;
            writing = true;
            lock.unlock();
            const bool gone = !writeAll(line.descriptor, line.bytes);
            lock.lock();
            writing = false;
            if (gone)
                closed.insert(line.descriptor);
            changed.notify_all();
        }
    }

    bool drainUntil(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(mutex);
        return changed.wait_until(lock, deadline, [this] { return waiting.empty() && !writing; });
    }
};

StandardStreamWriter::~StandardStreamWriter()
{
    for (const auto& channel : m_channels) {
        std::lock_guard lock(channel->mutex);
        channel->noteDropped();
        channel->changed.notify_all();
    }
    drain(kLongestWaitAtEnd);
    for (const auto& channel : m_channels) {
        std::lock_guard lock(channel->mutex);
        channel->stopping = true;
        // What is still waiting is left: the thread, blocked on its reader, ends with the process.
        channel->waiting.clear();
        channel->changed.notify_all();
    }
}

std::shared_ptr<StandardStreamWriter::Channel> StandardStreamWriter::channelFor(int descriptor)
{
    std::lock_guard lock(m_mutex);
    for (const auto& channel : m_channels)
        if (std::count(channel->descriptors.begin(), channel->descriptors.end(), descriptor))
            return channel;
    const auto file = fileOf(descriptor);
    for (const auto& channel : m_channels) {
        if (channel->file == file && file.second != 0) {
            std::lock_guard channelLock(channel->mutex);
            channel->descriptors.push_back(descriptor);
            return channel;
        }
    }
    auto channel = std::make_shared<Channel>(file);
    channel->descriptors.push_back(descriptor);
    // The thread shares the channel, so one still blocked on its reader at the end can be left behind.
    std::thread([channel] { channel->run(); }).detach();
    m_channels.push_back(channel);
    return channel;
}

void StandardStreamWriter::writeLine(int descriptor, std::string_view line)
{
    channelFor(descriptor)->add(descriptor, line);
}

bool StandardStreamWriter::drain(std::chrono::milliseconds longest)
{
    const auto deadline = std::chrono::steady_clock::now() + longest;
    std::vector<std::shared_ptr<Channel>> channels;
    {
        std::lock_guard lock(m_mutex);
        channels = m_channels;
    }
    bool drained = true;
    for (const auto& channel : channels)
        drained = channel->drainUntil(deadline) && drained;
    return drained;
}

} // namespace tovalin::platform
