#include "model/StatusItemManager.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/NotificationNames.h"
#include "app/SettingsKeys.h"
#include "model/CatalogOrder.h"
#include "model/LocalizedStandardCompare.h"
#include "model/MenuBarCatalogPolicy.h"
#include "model/NativeVisibilityEngine.h"
#include "model/NewAppNoticePolicy.h"
#include "model/TextCase.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>

namespace tovalin {

const std::array<std::string_view, 38> StatusItemManager::nativeOnlyBundleIDs = {
    "com.apple.notes",
    "com.apple.finder",
    "com.apple.systempreferences",
    "com.apple.systemsettings",
    "com.apple.calculator",
    "com.apple.textedit",
    "com.apple.preview",
    "com.apple.ical",
    "com.apple.addressbook",
    "com.apple.maps",
    "com.apple.photos",
    "com.apple.reminders",
    "com.apple.terminal",
    "com.apple.activitymonitor",
    "com.apple.console",
    "com.apple.quicktimeplayerx",
    "com.apple.music",
    "com.apple.tv",
    "com.apple.podcasts",
    "com.apple.fontbook",
    "com.apple.facetime",
    "com.apple.weather",
    "com.apple.home",
    "com.apple.clock",
    "com.apple.news",
    "com.apple.stocks",
    "com.apple.shortcuts",
    "com.apple.keychainaccess",
    "dev.zed.zed",
    "md.obsidian",
    "com.idmcomp.uex",
    "com.quembric.app",
    "com.ksicstudio.workportal.store",
    "com.huawei.codearts.agent",
    "com.google.antigravity",
    "com.foxitsoftware.foxitreaderlite",
    "com.plovet.app",
    "local.zellak.ravelstone",
};

namespace {

constexpr std::array<std::string_view, 3> kOwnBundleIDs = {
    "com.zellaklabs.tovalin",
    "com.zellaklabs.tovalin.direct",
    "com.zellaklabs.zq-vusk",
};

constexpr std::string_view kSystemPrefix = "com.apple.";

// Identifiers of background processes that never own a status item of their own. "sparkle" is
// the update framework other applications ship their updaters with.
constexpr std::array<std::string_view, 11> kBackgroundFragments = {
    "updater",
    "autoupdate",
    "service",
    "daemon",
    "sparkle",
    "xplayer",
    "appex",
    "renderer",
    "qqexdoc",
    "tencent.flue",
    "weapp",
};

// Bundles inside another bundle; compared on the path as the system reports it (case kept).
constexpr std::array<std::string_view, 4> kNestedBundleFragments = {
    "/XPCServices/",
    "/PlugIns/",
    "/Frameworks/",
    "/Contents/Helpers/",
};
static_assert(std::all_of(kNestedBundleFragments.begin(), kNestedBundleFragments.end(),
                  [](std::string_view fragment) { return fragment.starts_with('/'); }),
    "the nested-bundle test tries the fragments only where a slash stands");

bool contains(std::string_view text, std::string_view fragment)
{
    return text.find(fragment) != std::string_view::npos;
}

constexpr std::string_view kHelperFragment = "helper";
static_assert(kBackgroundFragments.size() < 32, "each fragment and the helper one take a bit of an unsigned");
constexpr unsigned kHelperBit = 1u << kBackgroundFragments.size();

// Per letter, the fragments that begin with it (the helper fragment as the last bit): one pass
// over the identifier tries at each letter only the fragments that can start there.
constexpr std::array<unsigned, 256> kFragmentsStartingWith = [] {
    std::array<unsigned, 256> starts{};
    for (size_t i = 0; i < kBackgroundFragments.size(); ++i)
        starts[static_cast<unsigned char>(kBackgroundFragments[i].front())] |= 1u << i;
    starts[static_cast<unsigned char>(kHelperFragment.front())] |= kHelperBit;
    return starts;
}();

bool isBackgroundProcess(std::string_view lowerID)
{
    bool helper = false;
    for (size_t at = 0; at < lowerID.size(); ++at) {
        unsigned candidates = kFragmentsStartingWith[static_cast<unsigned char>(lowerID[at])];
        if (!candidates)
            continue;
        const std::string_view rest = lowerID.substr(at);
        if (candidates & kHelperBit) {
            helper = helper || rest.starts_with(kHelperFragment);
            candidates &= ~kHelperBit;
        }
        for (; candidates; candidates &= candidates - 1) {
            if (rest.starts_with(kBackgroundFragments[static_cast<size_t>(std::countr_zero(candidates))]))
                return true;
        }
    }
    // One vendor's ordinary applications carry "helper" in their name.
    return helper && !contains(lowerID, "betterandbetter");
}

bool isNestedBundle(const std::optional<std::string>& bundlePath)
{
    if (!bundlePath)
        return false;
    // Every fragment begins with a slash: only the places after one are tried.
    const std::string_view path = *bundlePath;
    for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        const std::string_view rest = path.substr(slash);
        if (std::any_of(kNestedBundleFragments.begin(), kNestedBundleFragments.end(),
                [&](std::string_view fragment) { return rest.starts_with(fragment); }))
            return true;
    }
    return false;
}

bool isNativeOnly(std::string_view lowerID)
{
    // Asked for every application on every scan without the native engine.
    static const std::unordered_set<std::string_view> ids(
        StatusItemManager::nativeOnlyBundleIDs.begin(), StatusItemManager::nativeOnlyBundleIDs.end());
    return ids.count(lowerID) > 0;
}

// The icons of running applications by their bundle, built once per scan: the workspace's own
// lookup by file is a search per call, kept for the last fallback. Looked up by view, without a
// copy of the path.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};
using IconsByBundlePath = std::unordered_map<std::string, const std::string*, PathHash, std::equal_to<>>;

IconsByBundlePath iconsByBundlePath(const std::vector<platform::RunningApplication>& apps)
{
    IconsByBundlePath icons;
    for (const auto& app : apps) {
        if (app.bundlePath && app.icon)
            icons.emplace(*app.bundlePath, &*app.icon);
    }
    return icons;
}

std::optional<std::string> iconAt(const IconsByBundlePath& icons, std::string_view bundlePath)
{
    // Without any icon (agents often run without one) there is nothing to hash the path for.
    if (icons.empty())
        return std::nullopt;
    if (auto it = icons.find(bundlePath); it != icons.end())
        return *it->second;
    return std::nullopt;
}

// The identifiers listed so far in one scan, found by hash in a table sized once for every
// application: a set of their own would allocate for each.
class ListedIDs {
public:
    explicit ListedIDs(size_t most)
        : m_slots(std::bit_ceil(std::max<size_t>(2 * most, 8)))
    {
    }

    /// `hash` is the identifier's `std::hash`.
    bool contains(std::string_view id, size_t hash) const { return m_slots[slotFor(id, hash)].used; }
    /// The text `id` views must stay in place while the table lives.
    void add(std::string_view id, size_t hash) { m_slots[slotFor(id, hash)] = {hash, id, true}; }

private:
    struct Slot {
        size_t hash = 0;
        std::string_view id;
        bool used = false;
    };

    size_t slotFor(std::string_view id, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = hash & mask;
        while (m_slots[at].used && !(m_slots[at].hash == hash && m_slots[at].id == id))
            at = (at + 1) & mask;
        return at;
    }

    std::vector<Slot> m_slots;
};

} // namespace

MenuBarVisibilityPolicy::SavedTiers StatusItemManager::savedTiers() const
{
    const auto& defaults = m_env.defaults();
    auto read = defaults.readStringMap(SettingsKeys::tiers.name);
    // One malformed value must not hide the other saved tiers, nor let the next tier change
    // overwrite them all; the bad entries are skipped and reported once.
    std::string problem;
    if (read.wrongType()) {
        problem = "saved tiers ignored stored value of type "
            + std::string(platform::kindName(*defaults.object(SettingsKeys::tiers.name)));
    } else if (!read.skippedKeys.empty()) {
        problem = "saved tiers skipped malformed entries bundles=";
        for (size_t i = 0; i < read.skippedKeys.size(); ++i)
            problem.append(i ? "," : "").append(read.skippedKeys[i]);
    }
    if (!problem.empty() && m_loggedTierProblem != problem)
        MenuBarLog::log(problem);
    m_loggedTierProblem = problem.empty() ? std::nullopt : std::optional<std::string>(problem);
    return read.ok() ? std::move(read.value) : MenuBarVisibilityPolicy::SavedTiers{};
}

void StatusItemManager::scanRunningApplications()
{
    auto& mainQueue = m_env.mainQueue();
    const bool onMain = mainQueue.isMainThread();
    auto inputs = readScanInputs();
    // Every expansion rescans; while nothing it reads has changed, the records it would build are
    // the ones already listed.
    if (const ScanResult* reused = onMain ? reusableScan(inputs) : nullptr) {
        updateNoticeBookkeeping(*reused);
        publishScan(reused->participating, reused->other);
        return;
    }
    auto result = buildRecords(inputs);
    updateNoticeBookkeeping(result);

    if (onMain) {
        rememberScan(std::move(inputs), result);
        publishScan(std::move(result.participating), std::move(result.other));
        return;
    }
    mainQueue.async([this, token = m_liveness.token(), participating = std::move(result.participating),
                        other = std::move(result.other)]() mutable {
        if (token.alive())
            publishScan(std::move(participating), std::move(other));
    });
}

StatusItemManager::ScanInputs StatusItemManager::readScanInputs() const
{
    ScanInputs inputs;
    inputs.apps = m_env.workspace().runningApplications();
    inputs.nativeAvailable = NativeVisibilityEngine::shared().isAvailable();
    inputs.savedTiers = savedTiers();
    inputs.pins = loadPins();
    inputs.catalogGeneration = m_catalogGeneration.load();
    inputs.names = &LocalizedStandardCompare::forCurrentLocale();
    return inputs;
}

StatusItemManager::ScanResult StatusItemManager::buildRecords(const ScanInputs& inputs) const
{
    const auto& apps = inputs.apps;
    const bool nativeAvailable = inputs.nativeAvailable;
    const SavedTierIndex saved(inputs.savedTiers);
    const auto icons = iconsByBundlePath(apps);
    const auto& pins = inputs.pins;
    const auto& recommended = MenuBarCatalogPolicy::recommendedRegularBundleIDs();
    const auto ownBundleID = m_env.system().mainBundleIdentifier();
    const int ownPid = m_env.workspace().currentApplication().processIdentifier;

    ScanResult result;
    // Each identifier is lower-cased once; the listed set views the copies kept here, which
    // never move (the room is reserved up front).
    std::vector<std::string> lowerIDs;
    lowerIDs.reserve(apps.size());
    ListedIDs listed(apps.size());
    std::vector<bool> participates;
    participates.reserve(apps.size());
    for (const auto& app : apps) {
        if (!app.bundleIdentifier || !app.localizedName || app.localizedName->empty())
            continue;
        const std::string& bundleID = *app.bundleIdentifier;
        std::string lowerID = TextCase::lowercased(bundleID);
        const size_t lowerHash = std::hash<std::string_view>{}(lowerID);
        if (listed.contains(lowerID, lowerHash))
            continue;
        if (app.processIdentifier == ownPid || (ownBundleID && bundleID == *ownBundleID))
            continue;
        if (std::find(kOwnBundleIDs.begin(), kOwnBundleIDs.end(), lowerID) != kOwnBundleIDs.end())
            continue;
        if (lowerID.starts_with(kSystemPrefix) || isBackgroundProcess(lowerID) || isNestedBundle(app.bundlePath))
            continue;
        if (!nativeAvailable && isNativeOnly(lowerID))
            continue;
        if (app.activationPolicy != platform::ActivationPolicy::regular
            && app.activationPolicy != platform::ActivationPolicy::accessory)
            continue;

        const auto savedTier = saved.resolveTier(bundleID);
        const bool detected = hasAccessibleMenuBarItem(bundleID);
        const auto kind = activationKind(app.activationPolicy);
        // An agent without a bundle on disk is a bare process, not an application to list.
        if (kind == MenuBarActivationKind::accessory && !app.bundlePath)
            continue;
        const auto verdict
            = MenuBarCatalogPolicy::decide(kind, recommended.count(lowerID) > 0, savedTier.has_value(), detected);
        if (!verdict)
            continue;
        listed.add(lowerIDs.emplace_back(std::move(lowerID)), lowerHash);
        participates.push_back(verdict->participates);

        std::optional<std::string> icon;
        if (auto host = hostAppBundlePath(app.bundlePath))
            icon = iconAt(icons, *host);
        if (!icon)
            icon = app.icon;
        if (!icon)
            icon = iconAt(icons, app.bundlePath ? std::string_view(*app.bundlePath) : std::string_view());
        // Last: the workspace's own icon for the file, which also knows bundles nothing runs from.
        if (!icon)
            icon = m_env.workspace().iconForFile(app.bundlePath ? std::string_view(*app.bundlePath) : "");

        auto item = std::make_shared<MenuBarAppItem>(MenuBarAppItem::newID(), *app.localizedName, *app.bundleIdentifier,
            std::move(icon), app.bundlePath, true, app.processIdentifier, savedTier.value_or(ItemCategory::hidden),
            pins.count(lowerIDs.back()) > 0, verdict->section, verdict->recommended, savedTier.has_value());
        (verdict->participates ? result.participating : result.other).push_back(std::move(item));
    }
    result.participatingLowerIDs.reserve(result.participating.size());
    for (size_t i = 0; i < lowerIDs.size(); ++i) {
        if (participates[i])
            result.participatingLowerIDs.push_back(std::move(lowerIDs[i]));
    }

    m_participatingSort.sort(result.participating, *inputs.names);
    m_otherSort.sort(result.other, *inputs.names);
    return result;
}

bool StatusItemManager::noticeSetsLowerCase() const
{
    if (!m_noticeSetsLowerCase) {
        const auto lowerCase = [](const std::string& id) {
            if (TextCase::isAscii(id))
                return std::none_of(id.begin(), id.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
            return TextCase::lowercased(id) == id;
        };
        m_noticeSetsLowerCase = std::all_of(m_knownBundleIds.begin(), m_knownBundleIds.end(), lowerCase)
            && std::all_of(m_seenNoticeIDs.begin(), m_seenNoticeIDs.end(), lowerCase);
    }
    return *m_noticeSetsLowerCase;
}

bool StatusItemManager::noticeListsSettledFor(const std::vector<std::string>& participatingLowerIDs) const
{
    if (!m_inventorySeeded || !noticeSetsLowerCase())
        return false;
    if (m_settledLowerIDs == participatingLowerIDs)
        return true;
    const bool settled = std::all_of(participatingLowerIDs.begin(), participatingLowerIDs.end(),
        [&](const std::string& id) { return id.empty() || m_knownBundleIds.count(id) > 0; });
    if (settled)
        m_settledLowerIDs = participatingLowerIDs;
    return settled;
}

void StatusItemManager::updateNoticeBookkeeping(const ScanResult& scan)
{
    if (noticeListsSettledFor(scan.participatingLowerIDs)) {
        // What the plan would give: both lists as they are, sorted, written back as before.
        storeNoticeSets();
        return;
    }
    std::vector<std::string> found;
    found.reserve(scan.participating.size());
    for (const auto& item : scan.participating)
        found.push_back(item->bundleId());
    std::optional<std::vector<std::string>> storedKnown;
    if (m_inventorySeeded)
        storedKnown.emplace(m_knownBundleIds.begin(), m_knownBundleIds.end());
    const std::vector<std::string> seen(m_seenNoticeIDs.begin(), m_seenNoticeIDs.end());
    const auto plan = NewAppNoticePolicy::plan(found, storedKnown, noticesEnabled(), seen);
    m_knownBundleIds = BundleIDSet(plan.known.begin(), plan.known.end());
    m_seenNoticeIDs = BundleIDSet(plan.seen.begin(), plan.seen.end());
    m_inventorySeeded = true;
    noticeSetsChanged();
    // The plan's own order: found order on the very first scan, sorted afterwards. Its `show`
    // list is not acted on here; notices come from launches.
    storeNoticeLists(plan.known, plan.seen);
}

void StatusItemManager::storeNoticeLists(const std::vector<std::string>& known, const std::vector<std::string>& seen)
{
    auto& defaults = m_env.defaults();
    defaults.set(SettingsKeys::knownApplications.name, platform::PropertyValue::stringArray(known));
    defaults.set(SettingsKeys::noticedApplications.name, platform::PropertyValue::stringArray(seen));
}

void StatusItemManager::storeNoticeSets()
{
    // Written as before when anything may differ; otherwise the write would change nothing.
    if (m_noticeSetsStored.load())
        return;
    const auto array = [](const BundleIDSet& ids) {
        platform::PropertyValue::Array values;
        values.reserve(ids.size());
        for (const auto& id : ids)
            values.emplace_back(id);
        return platform::PropertyValue(std::move(values));
    };
    auto& defaults = m_env.defaults();
    defaults.set(SettingsKeys::knownApplications.name, array(m_knownBundleIds));
    defaults.set(SettingsKeys::noticedApplications.name, array(m_seenNoticeIDs));
    m_noticeSetsStored = true;
}

void StatusItemManager::noticeSetsChanged()
{
    m_noticeSetsLowerCase.reset();
    m_settledLowerIDs.reset();
    m_noticeSetsStored = false;
}

void StatusItemManager::followStoredNoticeLists()
{
    auto& defaults = m_env.defaults();
    for (auto key : {SettingsKeys::knownApplications.name, SettingsKeys::noticedApplications.name})
        m_cancellables.push_back(defaults.observe(key, [this] { m_noticeSetsStored = false; }));
}

void StatusItemManager::publishScan(Items participating, Items other)
{
    m_willChange.emit();
    publish(m_items, std::move(participating));
    publish(m_otherRunningItems, std::move(other));
    if (m_menuBarScreenInstalled)
        refreshAttributedMenuBarApps();
    postNotification(NotificationNames::menuBarCatalogDidChange);
}

} // namespace tovalin
