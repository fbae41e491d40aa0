/*
 * Checks the rules that decide which newly found applications deserve a notice, and the queue that
 * shows those notices singly. A plan takes the identifiers found, the stored known list, the
 * on/off setting and the seen list, and gives new known and seen lists plus the identifiers to
 * show. The queue's calls return the identifier to show now, or nothing when there is none to
 * start.
 */
#include "model/NewAppNoticePolicy.h"
#include "model/NewAppNoticeQueue.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace tovalin;
using Strings = std::vector<std::string>;

// Only letter case is normalized: " com.b" keeps its leading space and so counts as different from
// "com.b". The empty string is dropped.
TEST(NewAppNoticePolicy, NormalizedUniqueLowerCasesAndKeepsFirstOccurrences)
{
    EXPECT_EQ(NewAppNoticePolicy::normalizedUnique({"Com.A", "com.a", "", "com.b", " com.b"}),
        (Strings{"com.a", "com.b", " com.b"}));
}

TEST(NewAppNoticePolicy, PlanSplitsFoundIntoKnownSeenAndShow)
{
    struct Case {
        const char* name;
        Strings found;
        std::optional<Strings> storedKnown;
        bool enabled;
        Strings seen;
        NewAppNoticePlan expected;
    };
    // The expected lists are known, seen and show, in that order. An absent stored list marks the
    // first scan, whereas an empty one is an ordinary later scan. In the second case com.k is
    // already known, so known becomes a, k, z, while only z and a are new and are shown in the
    // order found. Identifiers match without regard to case, as COM.A in the seen list shows.
    const Case cases[] = {
        {"first scan: everything known and seen, in found order", {"com.z", "COM.A", "com.z"}, std::nullopt, true,
            {"com.old"}, {{"com.z", "com.a"}, {"com.z", "com.a"}, {}}},
        {"later scan: sorted lists, show in found order", {"com.z", "com.a", "com.k"}, Strings{"com.k"}, true, {},
            {{"com.a", "com.k", "com.z"}, {"com.a", "com.z"}, {"com.z", "com.a"}}},
        {"already seen: known now, not shown", {"com.a"}, Strings{}, true, {"COM.A"}, {{"com.a"}, {"com.a"}, {}}},
        {"notices off: seen anyway, never shown later", {"com.a"}, Strings{"com.b"}, false, {},
            {{"com.a", "com.b"}, {"com.a"}, {}}},
        {"known but unseen: not shown, seen does not gain it", {"com.a"}, Strings{"Com.A"}, true, {},
            {{"com.a"}, {}, {}}},
        {"nothing found", {}, Strings{"com.b"}, true, {"com.c"}, {{"com.b"}, {"com.c"}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewAppNoticePolicy::plan(c.found, c.storedKnown, c.enabled, c.seen), c.expected) << c.name;
}

TEST(NewAppNoticePolicy, TopLevelApplicationsSitDirectlyInAnApplicationsFolder)
{
    struct Case {
        std::optional<std::string> path;
        bool topLevel;
    };
    // The path is judged after its ".", "..", doubled and trailing slashes are resolved, without
    // regard to case. "~" stands for the home passed in, so another user's folder does not count.
    // The bundle must be the folder's direct child and end in .app.
    const Case cases[] = {
        {"/Applications/Example.app", true},
        {"/APPLICATIONS/Example.APP", true},
        {"/Applications/./Example.app/", true},
        {"/Applications/Tools/../Example.app", true},
        {"~/Applications/Example.app", true},
        {"/Users/someone/Applications/Example.app", true},
        {"/Users/someone//applications/Example.app", true},
        {"/Users/other/Applications/Example.app", false},
        {"/Applications/Utilities/Example.app", false},
        {"/System/Applications/Example.app", false},
        {"/Volumes/Disk/Applications/Example.app", false},
        {"/Applications/Example.app/Contents/Library/LoginItems/Agent.app", false},
        {"/Applications/Outer.app/Inner.app", false},
        {"/Applications/XPCServices/Example.app", false},
        {"/Applications/Example", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewAppNoticePolicy::isTopLevelApplication(c.path, "/Users/someone"), c.topLevel)
            << c.path.value_or("(none)");
}

TEST(NewAppNoticePolicy, RealHomeDirectoryComesFromTheUserDatabase)
{
    // The expected value depends on the machine, so it is looked up at run time. When the user has
    // no entry or a blank directory, only a non-empty result is required.
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] != '\0')
        EXPECT_EQ(NewAppNoticePolicy::realHomeDirectory(), entry->pw_dir);
    else
        EXPECT_FALSE(NewAppNoticePolicy::realHomeDirectory().empty());
}

TEST(NewAppNoticeQueue, ShowsOneAtATimeWithoutDuplicates)
{
    NewAppNoticeQueue queue;
    EXPECT_EQ(queue.enqueue(""), std::nullopt);
    EXPECT_EQ(queue, NewAppNoticeQueue{});
    // Nothing is showing, so the identifier becomes current and is returned in lower case. The
    // three calls that follow return nothing: abc is already showing, def has to wait, and DEF is
    // the same as the waiting def.
    EXPECT_EQ(queue.enqueue("ABC"), "abc");
    EXPECT_EQ(queue.enqueue("abc"), std::nullopt);
    EXPECT_EQ(queue.enqueue("def"), std::nullopt);
    EXPECT_EQ(queue.enqueue("DEF"), std::nullopt);
    EXPECT_EQ(queue, (NewAppNoticeQueue{"abc", {"def"}}));

    // Finishing moves the first waiting identifier into the current place and returns it. With
    // none waiting, the next call leaves the queue equal to a new one.
    EXPECT_EQ(queue.finishCurrent(), "def");
    EXPECT_EQ(queue, (NewAppNoticeQueue{"def", {}}));
    EXPECT_EQ(queue.finishCurrent(), std::nullopt);
    EXPECT_EQ(queue, NewAppNoticeQueue{});

    // A waiting identifier does not jump the queue when nothing is showing.
    NewAppNoticeQueue held{std::nullopt, {"x"}};
    EXPECT_EQ(held.enqueue("x"), std::nullopt);
    EXPECT_EQ(held, (NewAppNoticeQueue{std::nullopt, {"x"}}));
}
