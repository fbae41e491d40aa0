/*
 * Checks two decisions made when another application comes to the front: whether the change
 * matters to the menu bar at all, and what the bar does once the change is committed. Both are
 * plain functions of their arguments, and differences in letter case between identifiers do not
 * count.
 */
#include "statusbar/FrontmostPolicy.h"

#include <gtest/gtest.h>

using namespace tovalin::MenuBarVisibilityPolicy;
using Action = FrontmostCommitAction;

TEST(FrontmostActivation, IgnoredWhenItLeavesTheMenuBarOwnerUnchanged)
{
    // A missing or empty owner counts as agreement, so an unread owner is no reason to ignore an
    // activation.
    EXPECT_TRUE(frontmostOwnsMenuBar("com.example.Editor", std::nullopt));
    EXPECT_TRUE(frontmostOwnsMenuBar("com.example.Editor", ""));
    EXPECT_TRUE(frontmostOwnsMenuBar("com.example.Editor", "COM.EXAMPLE.editor"));
    EXPECT_FALSE(frontmostOwnsMenuBar("com.example.Panel", "com.example.Editor"));

    struct Case {
        const char* name;
        std::string_view bundle;
        bool own, regular, owns, transient;
    };
    // Each row after the first has a ground for being transient; one is enough.
    const Case cases[] = {
        {"a regular application that owns the bar", "com.example.Editor", false, true, true, false},
        {"no identifier", "", false, true, true, true},
        {"no front application", "none", false, true, true, true},
        {"the program itself", "com.zellaklabs.tovalin", true, true, true, true},
        {"an accessory application", "com.example.Agent", false, false, true, true},
        {"a panel that does not own the bar", "com.example.Panel", false, true, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frontmostChangeIsTransient(c.bundle, c.own, c.regular, c.owns), c.transient) << c.name;
}

TEST(FrontmostCommit, ActionByReleaseAndPresentation)
{
    struct Case {
        const char* name;
        std::optional<std::string_view> releasedFor;
        bool collapsed, lengthMatches;
        Action expected;
    };
    // A release for another application wins over both flags. After that a collapsed bar looks at
    // the length alone, so a release for this application still gives apply; an open bar is where
    // released and expanded differ.
    const Case cases[] = {
        {"menus made room for another application", "com.example.A", true, true, Action::collapse},
        {"also while open", "com.example.A", false, false, Action::collapse},
        {"collapsed at the right length", std::nullopt, true, true, Action::hold},
        {"collapsed at the wrong length", std::nullopt, true, false, Action::apply},
        {"released for this application, ignoring case", "COM.example.b", true, false, Action::apply},
        {"open, released for this application", "com.example.B", false, true, Action::released},
        {"open", std::nullopt, false, true, Action::expanded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frontmostCommitAction(c.releasedFor, "com.example.B", c.collapsed, c.lengthMatches), c.expected)
            << c.name;
    EXPECT_EQ(text(Action::released), "released");
}
