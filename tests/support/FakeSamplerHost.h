/*
 * Answers a sampler's questions from three status items and a few plain fields, and turns its
 * reports into counts. Frames are read from the items at the moment of each call, so a layout
 * change shows in the next answer without any refresh. Nothing reported feeds back into the
 * answers: state changes only when the test assigns a field.
 */
#pragma once

#include "platform/StatusBar.h"
#include "statusbar/MenuBarSampler.h"

#include <memory>
#include <optional>
#include <vector>

namespace tovalin::testing {

/// The bar as the sampler sees it: the own items' real frames on the simulated bar, the rest set
/// by the caller; what the ticks report is recorded. Presence is only counted, as a benchmark
/// reports it on every tick.
class FakeSamplerHost final : public MenuBarSampler::Host {
public:
    std::optional<PlacementAnchors> currentPlacementAnchors() const override
    {
        // The items start null, so there are no anchors until the test has assigned all three.
        if (!toggle || !fold || !divider)
            return std::nullopt;
        const auto t = toggle->button()->screenRect();
        const auto n = fold->button()->screenRect();
        const auto h = divider->button()->screenRect();
        // One item without a frame withholds the anchors altogether, as they are built from three
        // rects.
        if (!t || !n || !h)
            return std::nullopt;
        return PlacementAnchors::fromRects(*t, *n, *h);
    }
    MenuBarPresentation currentPresentation() const override { return presentation; }
    MenuBarPresentationReading readPresentation() const override
    {
        // Needs the fold item alone, so a frame can be reported here while the anchors are still
        // empty.
        return {presentation, fold ? fold->button()->screenRect() : std::nullopt};
    }
    /// The request that shows `presentation`, during a manual placement when `placement`.
    PresentationRequest presentationRequest() const override
    {
        using Phase = PresentationRequest::Phase;
        // `placement` matters only in the two open presentations: with it set, `deepExpanded`
        // gives `manualPlacement`, while `collapsed` leaves the switch and gives `folded` either
        // way.
        switch (presentation) {
        case MenuBarPresentation::collapsed:
            break;
        case MenuBarPresentation::shelfExpanded:
            return {placement ? Phase::shelfDuringPlacement : Phase::shelf};
        case MenuBarPresentation::deepExpanded:
            return {placement ? Phase::manualPlacement : Phase::everything};
        }
        return {Phase::folded};
    }
    bool autoCollapsePending() const override { return pending; }
    double configuredAutoCollapseDelay() const override { return configuredDelay; }
    // Starts no timer and leaves `pending` alone; two calls with 8 leave {8, 8} in `rearms`.
    void scheduleAutoCollapseTimer(double delay) override { rearms.push_back(delay); }
    void noteMenuBarPresence(double) override { ++presenceNotes; }
    void forgetKnownGoodGap() override { ++forgotGaps; }
    void rebaselineCollapse() override { ++rebaselines; }
    void refitShelfAfterDrop() override { ++shelfRefits; }
    void noteDividerCrossed() override { ++crossings; }
    void noteGapChange(double) override { ++gapChanges; }
    void observeZones() override { ++zoneReadings; }
    void watchFoldedLayout(const std::optional<platform::Rect>&) override { ++foldedWatches; }
    // Leaves no trace, unlike `watchFoldedLayout`, so a test cannot count these calls.
    void lookAtFoldedEdge(const std::optional<platform::Rect>&) override { }
    void followShelfShift() override { }
    const void* foldSeparatorWindow() const override { return nullptr; }
    const void* foldPlaceholderWindow() const override { return nullptr; }
    void watchShelfMenus() override { ++shelfWatches; }

    std::shared_ptr<platform::StatusItem> toggle;
    std::shared_ptr<platform::StatusItem> fold;
    std::shared_ptr<platform::StatusItem> divider;
    // With `placement` false, an untouched host therefore requests `Phase::shelf`.
    MenuBarPresentation presentation = MenuBarPresentation::shelfExpanded;
    bool placement = false;
    bool pending = true;
    double configuredDelay = 8;
    std::vector<double> rearms;
    int presenceNotes = 0;
    int forgotGaps = 0;
    int rebaselines = 0;
    int shelfRefits = 0;
    int crossings = 0;
    int gapChanges = 0;
    int zoneReadings = 0;
    int foldedWatches = 0;
    int shelfWatches = 0;
};

} // namespace tovalin::testing
