/*
 * Walks from each application to its extras menu bar and on to that bar's children, and turns
 * those with a fitting role into status items. An application that gives no bar is passed over,
 * while a false answer from isLive() drops the whole result. Each element gets its messaging
 * timeout before its first attribute is read, since that is what bounds the wait.
 */
#include "iconshelf/MenuBarAccessScan.h"

#include "app/Diag.h"
#include "model/TextCase.h"

#include <set>
#include <string>

namespace tovalin {

namespace {

using platform::AXElement;
using platform::axValueAs;
namespace AX = platform::AX;

std::string ownerForLog(const platform::RunningApplication& app)
{
    return app.bundleIdentifier.value_or("unknown");
}

} // namespace

// A failed read and a value of another type both come back as absent, so callers cannot tell them
// apart.
std::optional<std::string> MenuBarAccessScan::readText(
    platform::Accessibility& accessibility, const AXElement& element, std::string_view attribute)
{
    const auto result = accessibility.copyAttribute(element, attribute);
    if (result.error != platform::AXError::success)
        return std::nullopt;
    return axValueAs<std::string>(result.value);
}

std::string MenuBarAccessScan::itemTitle(platform::Accessibility& accessibility, const AXElement& element)
{
    for (const auto attribute : {AX::title, AX::description, AX::help}) {
        auto text = readText(accessibility, element, attribute);
        // Trimming serves the test alone; the text returned keeps its outer spaces. A title of
        // blanks gives way to the description, then to the help text.
        if (text && !TextCase::trimmed(*text).empty())
            return std::move(*text);
    }
    return {};
}

// Absent means the walk was stopped, an empty list that it ran to its end and found nothing.
std::optional<std::vector<AccessibleStatusItem>> MenuBarAccessScan::readItems(platform::Accessibility& accessibility,
    const std::vector<platform::RunningApplication>& apps, bool diagnostics, const std::function<bool()>& isLive)
{
    if (!isLive())
        return std::nullopt;
    std::vector<AccessibleStatusItem> items;
    std::set<std::string> seen;
    for (const auto& app : apps) {
        if (!isLive())
            return std::nullopt;
        AXElement appElement = accessibility.applicationElement(app.processIdentifier);
        accessibility.setMessagingTimeout(appElement, messagingTimeout);
        const auto extras = accessibility.copyAttribute(appElement, AX::extrasMenuBar);
        if (diagnostics) {
            MenuBarLog::log("iconShelf owner=" + ownerForLog(app) + " pid=" + std::to_string(app.processIdentifier)
                + " extrasError=" + std::to_string(platform::rawValue(extras.error)));
        }
        // One application's failure costs its own items, not the rest of the walk.
        auto extrasBar = extras.error == platform::AXError::success ? axValueAs<AXElement>(extras.value) : std::nullopt;
        if (!extrasBar)
            continue;
        // A reference read from another carries the system's default timeout (seconds), so an
        // application that stops answering after its first reply would otherwise hold the walk.
        accessibility.setMessagingTimeout(*extrasBar, messagingTimeout);
        auto children = platform::axChildren(accessibility, *extrasBar);
        if (diagnostics)
            MenuBarLog::log("iconShelf owner=" + ownerForLog(app) + " children=" + std::to_string(children.size()));
        // Cut after the log line, which therefore gives the full count: of 200 children 200 are
        // logged and the first 80 read.
        if (children.size() > maxItemsPerApplication)
            children.resize(maxItemsPerApplication);
        for (auto& child : children) {
            if (!isLive())
                return std::nullopt;
            accessibility.setMessagingTimeout(child, messagingTimeout);
            const auto role = readText(accessibility, child, AX::role);
            // A child whose role cannot be read is left out like one of another role.
            if (!role || (*role != AX::roleMenuBarItem && *role != AX::roleButton))
                continue;
            // The process identifier keeps equal hashes from different applications apart, as in
            // "412:77" and "530:77". The id is entered in the set before it is moved into the item
            // below.
            std::string id = std::to_string(app.processIdentifier) + ":" + std::to_string(child.hash());
            if (!seen.insert(id).second)
                continue;
            AccessibleStatusItem item;
            item.entry.id = std::move(id);
            item.entry.title = itemTitle(accessibility, child);
            const auto actions = accessibility.copyActionNames(child);
            // When the names cannot be read the item is still listed, with its actions as they
            // were initialised.
            if (actions.error == platform::AXError::success)
                item.actions = actions.names;
            item.entry.appName = app.localizedName.value_or("");
            item.entry.bundleID = app.bundleIdentifier.value_or("");
            item.accessibilityID = readText(accessibility, child, AX::identifier);
            // The entry holds plain text, so a missing identifier becomes empty here, while
            // accessibilityID keeps the difference.
            item.entry.accessibilityIdentifier = item.accessibilityID.value_or("");
            item.appIcon = app.icon.value_or(std::string(genericApplicationIcon));
            item.frame = platform::axFrame(accessibility, child);
            item.element = child;
            items.push_back(std::move(item));
        }
    }
    return items;
}

} // namespace tovalin
