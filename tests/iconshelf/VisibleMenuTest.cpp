/*
 * Checks how the session decides that a menu is showing below an accessibility element, without
 * asking the real system. An in-memory tree answers attribute reads from a map filled by the test,
 * and visibleMenu goes from element 10 through its children to their role, visible flag and
 * visible children. Each table row builds a tree of its own, so nothing carries over between rows.
 */
#include "iconshelf/ExternalMenuAccessSession.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace tovalin;
using platform::AXElement;
using platform::AXError;

namespace {

/// A fixed tree of attribute values; everything else cannot be read.
class FixedTree final : public platform::Accessibility {
public:
    // Keyed by element token and attribute name. The process identifier is no part of the key, so
    // tokens must be unique within a tree.
    std::map<std::pair<uint64_t, std::string>, platform::AXValue> values;

    void set(uint64_t token, std::string_view attribute, platform::AXValue value)
    {
        values[{token, std::string(attribute)}] = std::move(value);
    }

    bool isProcessTrusted() const override { return true; }
    AXElement applicationElement(int pid) const override { return AXElement(pid, 1); }
    AXElement systemWideElement() const override { return AXElement(0, 2); }
    platform::AXPidResult pid(const AXElement& e) const override { return {AXError::success, e.processIdentifier()}; }
    AXError setMessagingTimeout(AXElement& e, double seconds) const override
    {
        e.setMessagingTimeoutValue(seconds);
        return AXError::success;
    }
    platform::AXAttributeResult copyAttribute(const AXElement& e, std::string_view attribute) override
    {
        // A lookup with find leaves the map as it was; operator[] would add an empty value and
        // turn an absent attribute into a successful read.
        auto it = values.find({e.token(), std::string(attribute)});
        if (it == values.end())
            return {AXError::attributeUnsupported, {}};
        return {AXError::success, it->second};
    }
    platform::AXActionNamesResult copyActionNames(const AXElement&) override { return {}; }
    AXError performAction(const AXElement&, std::string_view) override { return AXError::actionUnsupported; }
    platform::AXElementResult elementAtPosition(const AXElement&, float, float) override
    {
        return {AXError::noValue, {}};
    }
    platform::AXObserverResult createObserver(int, platform::AXObserver::Callback) override
    {
        return {AXError::failure, nullptr};
    }
};

AXElement el(uint64_t token)
{
    return AXElement(7, token);
}

} // namespace

TEST(VisibleMenu, AMenuOrPopoverAmongTheFirst24ChildrenShowsByItsVisibleFlagElseByItsVisibleChildren)
{
    struct Child {
        std::string role;
        std::optional<bool> visible;
        std::vector<AXElement> visibleChildren;
    };
    struct Case {
        const char* why;
        std::vector<Child> children;
        size_t before = 0;
        bool shows = false;
    };
    const std::vector<AXElement> entries{el(900)};
    // The role matters before visibility, and a flag that can be read settles the matter: false
    // hides a menu that still lists entries. Visible children count only when the flag is missing.
    const Case cases[] = {
        {"a visible menu", {{"AXMenu", true, {}}}, 0, true},
        {"a visible popover", {{"AXPopover", true, {}}}, 0, true},
        {"a hidden menu, whatever its visible children", {{"AXMenu", false, entries}}, 0, false},
        {"no visible flag: entries shown", {{"AXMenu", std::nullopt, entries}}, 0, true},
        {"no visible flag and no entries", {{"AXMenu", std::nullopt, {}}}, 0, false},
        {"a visible child that is no menu", {{"AXButton", true, entries}}, 0, false},
        {"a hidden menu, then a visible one", {{"AXMenu", false, {}}, {"AXMenu", true, {}}}, 0, true},
        {"the 24th child", {{"AXMenu", true, {}}}, 23, true},
        {"the 25th child", {{"AXMenu", true, {}}}, 24, false},
        {"no children", {}, 0, false},
    };
    for (const auto& c : cases) {
        FixedTree tree;
        std::vector<AXElement> children;
        // The fillers push the row's own children back: 23 of them put the first one at place 24,
        // the last that is looked at, and 24 put it at place 25. Their tokens, 100 to 123 at most,
        // stay clear of those from 500 on.
        for (size_t i = 0; i < c.before; ++i) {
            children.push_back(el(100 + i));
            tree.set(100 + i, "AXRole", std::string("AXMenuBarItem"));
        }
        for (size_t i = 0; i < c.children.size(); ++i) {
            const auto& child = c.children[i];
            const uint64_t token = 500 + i;
            children.push_back(el(token));
            tree.set(token, "AXRole", child.role);
            // Left unset, the flag reads as attributeUnsupported, which is how a row without a
            // flag differs from one with false.
            if (child.visible)
                tree.set(token, "AXVisible", *child.visible);
            tree.set(token, "AXVisibleChildren", child.visibleChildren);
        }
        tree.set(10, "AXChildren", children);
        EXPECT_EQ(ExternalMenuAccessSession::visibleMenu(tree, el(10)), c.shows) << c.why;
    }

    FixedTree unreadable;
    // A successful read of the wrong type must count as having no menu.
    unreadable.set(10, "AXChildren", std::string("not a list"));
    EXPECT_FALSE(ExternalMenuAccessSession::visibleMenu(unreadable, el(10)));
}
