// The log's lines reach a stream through a thread of their own: a reader that stops reading
// holds back no one who logs, and what could not wait for it is counted and said.

#include "platform/StandardStreamWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

using namespace tovalin::platform;

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(StandardStreamWriter, AReaderThatStopsReadingHoldsBackNoOneAndWhatWasDroppedIsCounted)
{
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const std::string line(1000, 'x');
    // Far more than the pipe and the buffer hold together.
    const size_t handedOver = 3 * StandardStreamWriter::kMostBufferedBytes / line.size();
    std::string received;
    {
        StandardStreamWriter writer;
        // Nobody reads yet: each of these returns at once (were one to wait, the test would stop here).
        for (size_t i = 0; i < handedOver; ++i)
            writer.writeLine(channel[1], line);

        std::thread reader([&received, from = channel[0]] {
            char buffer[65536];
            for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) > 0;)
                received.append(buffer, static_cast<size_t>(got));
        });
        // Once what waited is out, the next line fits again (written at once, its room could
        // still be taken by the lines waiting for the reader) and the note of the dropped ones
        // comes before it.
        EXPECT_TRUE(writer.drain(std::chrono::minutes(1)));
        writer.writeLine(channel[1], "after the reader came back");
        EXPECT_TRUE(writer.drain(std::chrono::minutes(1)));
        ::close(channel[1]);
        reader.join();
    }
    ::close(channel[0]);

    const auto lines = linesOf(received);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "after the reader came back");
    // How often the writer frees room while nobody reads is up to the threads: each run of
    // dropped lines is counted before the next line that fits.
    size_t written = 0;
    size_t dropped = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        size_t count = 0;
        // One dropped line is told in the singular.
        if (std::sscanf(lines[i].c_str(), "Tovalin: %zu log line", &count) == 1) {
            EXPECT_EQ(lines[i],
                "Tovalin: " + std::to_string(count) + (count == 1 ? " log line" : " log lines")
                    + " dropped, as nobody read them");
            EXPECT_GT(count, 0u);
            dropped += count;
            continue;
        }
        ASSERT_EQ(lines[i], line) << "line " << i << " arrived whole";
        ++written;
    }
    EXPECT_GT(dropped, 0u);
    EXPECT_GT(written, 0u);
    EXPECT_EQ(written + dropped, handedOver) << "every line is written or counted, none twice";
}

} // namespace
