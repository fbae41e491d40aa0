/*
 * Hands out notices one by one: an identifier returned by either method is the one now showing,
 * and an empty result means nothing new is to be presented.
 */
#include "model/NewAppNoticeQueue.h"

#include "model/TextCase.h"

#include <algorithm>

namespace tovalin {

std::optional<std::string> NewAppNoticeQueue::enqueue(std::string_view bundleID)
{
    std::string id = TextCase::lowercased(bundleID);
    if (id.empty())
        return std::nullopt;
    const bool waiting = std::find(pending.begin(), pending.end(), id) != pending.end();
    if (showing) {
        if (id != *showing && !waiting)
            pending.push_back(std::move(id));
        return std::nullopt;
    }
    if (waiting)
        return std::nullopt;
    showing = id;
    return id;
}

std::optional<std::string> NewAppNoticeQueue::finishCurrent()
{
    if (pending.empty()) {
        showing.reset();
        return std::nullopt;
    }
    // With b and c waiting, b becomes `showing` and only c stays in `pending`.
    showing = pending.front();
    pending.erase(pending.begin());
    return showing;
}

} // namespace tovalin
