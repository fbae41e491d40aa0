/*
 * Checks what the loggers write, using the records the fixture's log collects: category, prefix,
 * literal text, the disabled state and writing from several threads.
 */
#include "app/Diag.h"
#include "tests/support/EnvironmentFixture.h"

#include <thread>

using namespace tovalin;

using Diagnostics = tovalin::testing::EnvironmentFixture;

TEST_F(Diagnostics, EachLoggerWritesItsCategoryAndFormat)
{
    Diag::log("collapse reason=explicit");
    MenuBarLog::log("apply presentation=collapsed");
    // An empty message still makes a record, and the menu bar logger keeps its prefix with the
    // trailing space.
    Diag::log("");
    MenuBarLog::log("");
    const auto records = log.records();
    ASSERT_EQ(records.size(), 4u);
    for (const auto& r : records)
        EXPECT_EQ(r.subsystem, "com.zellaklabs.tovalin");
    EXPECT_EQ(log.lines("state"), (std::vector<std::string>{"collapse reason=explicit", ""}));
    EXPECT_EQ(log.lines("menubar"), (std::vector<std::string>{"tovalin apply presentation=collapsed", "tovalin "}));
}

TEST_F(Diagnostics, PercentSignsAndBracesAreWrittenLiterally)
{
    // These sequences would change or be dropped if a logger used the message as a format string.
    const std::string hostile = "name=%@%n%s {0} %{public}s 100%";
    Diag::log(hostile);
    MenuBarLog::log(hostile);
    ProcessLog::log(hostile);
    EXPECT_EQ(log.lines("state").at(0), hostile);
    EXPECT_EQ(log.lines("menubar").at(0), "tovalin " + hostile);
    EXPECT_EQ(log.processLines().at(0), "Tovalin: " + hostile);
}

TEST_F(Diagnostics, DisabledLevelWritesNothing)
{
    log.setEnabled(false);
    Diag::log("x");
    MenuBarLog::log("y");
    EXPECT_TRUE(log.records().empty());
}

TEST_F(Diagnostics, ConcurrentWritersProduceWholeRecords)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                MenuBarLog::log("writer=" + std::to_string(t) + " line=" + std::to_string(i));
        });
    // All writers must finish before the records are read, or the count of 4 × 200 = 800 could
    // fall short.
    for (auto& thread : threads)
        thread.join();
    const auto lines = log.lines("menubar");
    ASSERT_EQ(lines.size(), 800u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("tovalin writer=", 0), 0u) << line;
}
