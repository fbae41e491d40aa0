/*
 * Keeps the remembered collapse lengths in step with the user defaults and the connected screens,
 * and answers how long the fold separator must be. Launch loads the stored values into one shared
 * state, cleans them and writes the lengths back; later queries and measurements read and change
 * that same state. Entries are keyed by a screen part, for some maps followed by an application,
 * so pruning can go by screen alone. Generation counters in the state mark when a search is
 * aborted or a verification is asked for.
 */
#include "statusbar/CalibrationServices.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/CalibrationRestorePolicy.h"
#include "calibration/ScreenKeys.h"
#include "platform/StatusBar.h"
#include "statusbar/StatusBarController.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

constexpr double kOrderRepairCheckDelay = 0.6;

using LengthMap = MenuBarVisibilityPolicy::CollapseLengthCache::LengthMap;

/// A separator this short stands in its place; a longer one is stretched for a collapse.
constexpr double kShortSeparatorWidth = 40;
/// A new divider distance is taken only when it moved at least this far, points.
constexpr double kDividerDistanceStep = 8;

/// A stored dictionary of lengths, or nothing when it is missing or any entry is not a finite
/// number: one bad entry makes the whole value untrustworthy.
std::optional<LengthMap> readLengths(const platform::UserDefaults& defaults, std::string_view key)
{
    // Skipped keys count as failure too, so a dictionary with nine numbers and one string is
    // refused whole instead of being read as nine lengths.
    const auto read = defaults.readNumberMap(key);
    if (!read.ok() || !read.skippedKeys.empty() || !MenuBarVisibilityPolicy::storedLengthsAreUsable(read.value))
        return std::nullopt;
    return read.value;
}

platform::PropertyValue lengthsValue(const LengthMap& lengths)
{
    platform::PropertyValue::Dictionary dictionary;
    for (const auto& [key, value] : lengths)
        dictionary.emplace(key, platform::PropertyValue(value));
    return platform::PropertyValue(std::move(dictionary));
}

// Returns a filtered copy and leaves the map in memory as it was, so saving never changes the
// lengths in use.
LengthMap withoutLengthsThatHideNothing(const LengthMap& lengths)
{
    LengthMap kept;
    for (const auto& [key, value] : lengths) {
        if (MenuBarVisibilityPolicy::collapseLengthHidesIcons(value))
            kept.emplace(key, value);
    }
    return kept;
}

} // namespace

CalibrationServices::CalibrationServices(Environment& env, StatusBarController& bar)
    : m_env(env)
    , m_bar(bar)
{
}

std::vector<platform::Rect> CalibrationServices::screenFrames() const
{
    std::vector<platform::Rect> frames;
    for (const auto& screen : m_env.screens().screens())
        frames.push_back(screen.frame);
    return frames;
}

// Absent when the bar can name no screen for its item. Code that needs a width then falls back to
// the widest screen.
std::optional<platform::Rect> CalibrationServices::arrowScreenFrame() const
{
    if (auto screen = m_bar.screenForStatusItem())
        return screen->frame;
    return std::nullopt;
}

std::optional<double> CalibrationServices::storedPreferredPosition(std::string_view autosaveName) const
{
    return m_env.defaults().readNumber(platform::preferredPositionKey(autosaveName)).optional();
}

void CalibrationServices::restoreRememberedLengths()
{
    // All the values that persistPerAppLengths writes must be loaded before it runs below. It
    // overwrites the per-application lengths and removes the keys of empty collections, so an
    // earlier call would erase stored values that had not been read yet. A length map that does
    // not read cleanly leaves the state's present map in place.
    auto& defaults = m_env.defaults();
    auto& lengths = m_state.lengths;
    if (auto stored = readLengths(defaults, cliffPerAppDefaultsKey))
        lengths.perApp = *stored;
    if (auto stored = readLengths(defaults, cliffMinGoodDefaultsKey))
        lengths.knownGoodMinByScreen = *stored;
    if (auto stored = readLengths(defaults, cliffMaxGoodDefaultsKey))
        lengths.knownGoodMaxByApp = *stored;
    if (auto stored = readLengths(defaults, cliffGoodGapDefaultsKey))
        lengths.knownGoodGapByScreen = *stored;
    if (auto stored = defaults.readStringList(cliffMenuLimitedDefaultsKey); stored.ok())
        m_state.collapseMenuLimitedKeys = std::set<std::string>(stored.value.begin(), stored.value.end());

    // The tails come first because the bases are restored against them. Unlike the length maps
    // above, both are replaced even when nothing usable is stored, in which case they start from
    // an empty map.
    const auto tails = MenuBarVisibilityPolicy::restoredFoldTails(
        readLengths(defaults, cliffFoldTailDefaultsKey).value_or(LengthMap{}));
    m_state.collapseFoldTailByPair = tails;
    m_state.collapseFoldTailBaseByPair = MenuBarVisibilityPolicy::restoredFoldTailBases(
        readLengths(defaults, cliffFoldTailBaseDefaultsKey).value_or(LengthMap{}), tails);
    // Each restored tail counts as verified from the start, and marks left from before are
    // dropped.
    m_state.collapseFoldTailVerified.clear();
    for (const auto& [key, tail] : tails) {
        m_state.collapseFoldTailVerified.insert(key);
        // The application follows the tab in the key: "S\tcom.example.app" logs com.example.app,
        // and a key without a tab logs an empty name.
        const auto tab = key.find('\t');
        MenuBarLog::log("collapse tail restore length=" + std::to_string(LogNumber::truncated(tail))
            + " frontmost=" + (tab == std::string::npos ? std::string() : key.substr(tab + 1)));
    }

    lengths.knownGoodMinByScreen = MenuBarVisibilityPolicy::restoredKnownGoodMins(lengths.knownGoodMinByScreen);
    lengths.discardLengthsThatHideNothing();
    // Written before the cliff record is looked at, so the cleaned lengths reach the defaults even
    // when the early return below is taken.
    persistPerAppLengths();

    const auto configKey = screenConfigKey();
    const auto arrowFrame = arrowScreenFrame();
    // The arrow's own screen sets the width the record is judged against; the widest screen stands
    // in while the arrow has none.
    const double width = arrowFrame ? arrowFrame->width() : widestScreenWidth();
    auto record = MenuBarVisibilityPolicy::restoredCliffRecord(defaults.readString(cliffScreenDefaultsKey).optional(),
        defaults.readNumber(cliffLengthDefaultsKey).optional(), defaults.readNumber(cliffGapDefaultsKey).optional(),
        configKey, width);
    if (!record)
        return;
    m_state.cliffCache = record;
    const auto front = m_env.workspace().frontmostApplication();
    const std::string frontmost = front && front->bundleIdentifier ? *front->bundleIdentifier : "none";
    MenuBarLog::log("cliff restore length=" + std::to_string(LogNumber::truncated(record->length))
        + " screen=" + record->screenKey + " gap=" + std::to_string(LogNumber::truncated(record->pinnedGap))
        + " frontmost=" + frontmost);
    // Needs the stored gaps to be loaded already: a gap remembered for this screen wins over the
    // one in the record.
    seedPinnedGapIfMissing(record->pinnedGap);
}

void CalibrationServices::pruneCollapseLengthsToConnectedScreens()
{
    const auto connected = ScreenKeys::connectedScreenKeys(screenFrames());
    m_state.lengths.prune(connected);
    // Answers true for an entry whose screen is gone, because erase_if removes what the predicate
    // accepts.
    auto onConnectedScreen = [&](const auto& entry) {
        return !connected.contains(MenuBarVisibilityPolicy::CollapseLengthCache::screenPart(entry.first));
    };
    std::erase_if(m_state.collapseFoldTailByPair, onConnectedScreen);
    std::erase_if(m_state.collapseFoldTailBaseByPair, onConnectedScreen);
    std::erase_if(m_state.collapseFoldTailVerified, [&](const std::string& key) {
        return !connected.contains(MenuBarVisibilityPolicy::CollapseLengthCache::screenPart(key));
    });
    std::erase_if(m_state.collapseMenuLimitedKeys, [&](const std::string& key) {
        return !connected.contains(MenuBarVisibilityPolicy::CollapseLengthCache::screenPart(key));
    });
    // Recovery starts over from observing whenever the lengths are pruned, even if no entry was
    // dropped.
    m_state.collapseRecoveryPhase = MenuBarVisibilityPolicy::CollapseRecoveryPhase::observing;
    persistPerAppLengths();
}

void CalibrationServices::persistPerAppLengths()
{
    auto& defaults = m_env.defaults();
    const auto& lengths = m_state.lengths;
    // The per-application lengths are written even when empty, so a stale value cannot come back.
    defaults.set(cliffPerAppDefaultsKey, lengthsValue(withoutLengthsThatHideNothing(lengths.perApp)));
    // An empty map removes its key, so the next launch finds nothing stored instead of an empty
    // dictionary.
    auto writeOrRemove = [&](std::string_view key, const LengthMap& values) {
        if (values.empty())
            defaults.remove(key);
        else
            defaults.set(key, lengthsValue(values));
    };
    writeOrRemove(cliffMinGoodDefaultsKey, withoutLengthsThatHideNothing(lengths.knownGoodMinByScreen));
    writeOrRemove(cliffMaxGoodDefaultsKey, withoutLengthsThatHideNothing(lengths.knownGoodMaxByApp));
    // The gaps are written unfiltered; the test for lengths that hide nothing applies only to the
    // three length maps.
    writeOrRemove(cliffGoodGapDefaultsKey, lengths.knownGoodGapByScreen);
    if (m_state.collapseMenuLimitedKeys.empty()) {
        defaults.remove(cliffMenuLimitedDefaultsKey);
    } else {
        // A set iterates in ascending order, so the list is stored sorted.
        const std::vector<std::string> keys(
            m_state.collapseMenuLimitedKeys.begin(), m_state.collapseMenuLimitedKeys.end());
        defaults.set(cliffMenuLimitedDefaultsKey, platform::PropertyValue::stringArray(keys));
    }
}

void CalibrationServices::seedPinnedGapIfMissing(double gap)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // gaps.
    if (!(gap > 0))
        return;
    const auto screen = collapseScreenKey();
    // An existing gap is never replaced here, and nothing is written in that case.
    if (m_state.lengths.knownGoodGap(screen))
        return;
    m_state.lengths.recordGap(screen, gap);
    persistPerAppLengths();
}

std::string CalibrationServices::screenConfigKey() const
{
    return ScreenKeys::screenConfigKey(screenFrames());
}

std::string CalibrationServices::collapseScreenKey() const
{
    return ScreenKeys::collapseScreenKey(arrowScreenFrame(), screenFrames());
}

double CalibrationServices::widestScreenWidth() const
{
    return ScreenKeys::widestScreenWidth(screenFrames());
}

double CalibrationServices::collapseLength(std::string_view bundleID) const
{
    // A probe length is returned untouched: neither remembered lengths nor a fold tail may alter
    // the value being tried.
    if (m_state.collapseProbeLength)
        return *m_state.collapseProbeLength;
    const auto screen = collapseScreenKey();
    double length = 0;
    if (auto remembered = m_state.lengths.length(screen, bundleID)) {
        // The cached cliff is used only while its key matches the present screen arrangement, so a
        // length found with other screens does not carry over.
        length = *remembered;
    } else if (m_state.cliffCache && m_state.cliffCache->screenKey == screenConfigKey()) {
        length = m_state.cliffCache->length;
    } else {
        const auto arrowFrame = arrowScreenFrame();
        length
            = MenuBarVisibilityPolicy::collapseSearchUpperBound(arrowFrame ? arrowFrame->width() : widestScreenWidth());
    }
    const auto key = MenuBarVisibilityPolicy::CollapseLengthCache::key(screen, bundleID);
    // The tail can only lengthen the result: a length of 500 with a tail of 620 gives 620, and
    // with a tail of 450 it stays 500.
    if (auto tail = m_state.collapseFoldTailByPair.find(key); tail != m_state.collapseFoldTailByPair.end())
        length = std::max(length, tail->second);
    return length;
}

bool CalibrationServices::captureDividerDistanceIfShort()
{
    const auto* fold = m_bar.separatorStatusItem().get();
    const auto* divider = m_bar.alwaysHiddenSeparatorStatusItem().get();
    if (!fold || !divider)
        return false;
    const auto foldRect = m_bar.buttonScreenRect(*fold);
    const auto dividerRect = m_bar.buttonScreenRect(*divider);
    if (!foldRect || !dividerRect)
        return false;
    // A width of zero is refused as well as one above 40, so an item that is stretched or has no
    // width yet does not spoil the measurement.
    auto isShort = [](const platform::Rect& r) { return r.width() > 0 && r.width() <= kShortSeparatorWidth; };
    if (!isShort(*foldRect) || !isShort(*dividerRect))
        return false;
    // With right edges at 1200 and 1150 the distance is 50. A later 56 is ignored because it moved
    // by 6, while 58 moved by 8 and is stored. The comparison is with the last stored value, so
    // slow drift adds up until it counts.
    const double distance = foldRect->maxX() - dividerRect->maxX();
    if (m_state.dividerDistance && std::abs(distance - *m_state.dividerDistance) < kDividerDistanceStep)
        return false;
    m_state.dividerDistance = distance;
    return true;
}

void CalibrationServices::captureCollapseReferenceIfShort()
{
    const auto* fold = m_bar.separatorStatusItem().get();
    if (!fold)
        return;
    const auto foldRect = m_bar.buttonScreenRect(*fold);
    if (!foldRect || !(foldRect->width() > 0 && foldRect->width() <= kShortSeparatorWidth))
        return;
    // The fold's edge is recorded even when the arrow cannot be measured. The arrow's value is
    // then cleared, so an edge from this capture is never paired with an arrow position from an
    // earlier one.
    const auto arrowRect = m_bar.arrowButtonScreenRect();
    m_state.collapseReferenceEdge = foldRect->maxX();
    m_state.collapseReferenceToggle = arrowRect ? std::optional<double>(arrowRect->minX()) : std::nullopt;
    m_state.collapseReferenceWasShort = true;
    m_state.collapseReferenceCapturedAt = m_env.clock().now();
}

void CalibrationServices::abortCliffSearch()
{
    // The number moves on even when no search is running, so each abort can be told apart from the
    // state before it.
    ++m_state.cliffGeneration;
    m_state.cliffProbeInFlight = false;
    m_state.cliffSearch.reset();
}

bool CalibrationServices::beginCliffSearch(bool /*force*/)
{
    return false;
}

void CalibrationServices::scheduleCollapsedCliffVerify()
{
    // Below major version 27 the collapse generation stays where it is; the shelf's generation
    // moves on every version.
    if (m_env.system().osMajorVersion() >= 27)
        ++m_state.collapseVerifyGeneration;
}

void CalibrationServices::scheduleShelfHiddenVerify()
{
    ++m_state.shelfVerifyGeneration;
}

void CalibrationServices::scheduleNativeToggleVisibilityCheck()
{
}

void CalibrationServices::scheduleOrderRepairCheck()
{
    // The delayed block captures this object by pointer and may run after it is gone, so the
    // liveness token must be asked before any member is touched.
    m_env.mainQueue().asyncAfter(kOrderRepairCheckDelay, [this, token = m_liveness.token()] {
        if (token.alive())
            considerOrderRepair(false);
    });
}

void CalibrationServices::considerOrderRepair(bool)
{
}

void CalibrationServices::considerRepairForUserCollapse()
{
}

void CalibrationServices::repairMenuBarOrder()
{
}

void CalibrationServices::presentOrderRepairNotice(std::string text, std::optional<std::string>, RepairNoticeKind)
{
    // No notice panel yet; the line marks when one is due.
    MenuBarLog::log("order notice " + text);
}

} // namespace tovalin
