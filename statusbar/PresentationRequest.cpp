/*
 * Works out the next request from the current one and publishes it as two flags, while a queued
 * front application change waits separately until it is taken or an open layout releases it.
 */
#include "statusbar/PresentationRequest.h"

#include <utility>

namespace tovalin {

PresentationRequest PresentationRequest::after(PresentationChange change) const
{
    using Change = PresentationChange;
    switch (change) {
    case Change::fold:
        return {Phase::folded};
    case Change::expand:
        // Staying in a placement phase lets a later expandDeep return to manualPlacement instead
        // of everything.
        return {manualPlacement() ? Phase::shelfDuringPlacement : Phase::shelf};
    case Change::expandDeep:
        return {manualPlacement() ? Phase::manualPlacement : Phase::everything};
    case Change::openShelf:
        return {Phase::shelf};
    case Change::openFully:
        return {Phase::everything};
    case Change::beginManualPlacement:
        return {Phase::manualPlacement};
    }
    return *this;
}

void BarPresentation::change(PresentationChange change)
{
    // Stored before either flag is set, so request() is already new when the flags are published.
    m_request = m_request.after(change);
    m_isExpanded.set(m_request.expanded());
    m_isDeepExpanded.set(m_request.deep());
}

bool BarPresentation::takeQueuedFrontmostChange()
{
    return std::exchange(m_frontmostChangeQueued, false);
}

bool BarPresentation::laidOut(MenuBarPresentation shown)
{
    // The order matters: a collapsed layout stops at the first test and leaves the queued change
    // waiting.
    return shown != MenuBarPresentation::collapsed && takeQueuedFrontmostChange();
}

} // namespace tovalin
