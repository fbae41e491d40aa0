/*
 * Moves calibration data between the user defaults and a CalibrationMemory. Reading has two
 * stages: helpers here check kind, key shape and number range entry by entry, then the rules in
 * MenuBarVisibilityPolicy test part of what is left against screen widths. The restore writes the
 * cleaned lengths back before it looks at the cliff record, so entries skipped from those maps do
 * not return at the next launch. The cliff record lies in three separate keys and is adopted only
 * when its screen and length both pass. Fold tails have their own writer, which the restore does
 * not call.
 */
#include "calibration/CalibrationMemoryStore.h"

#include "app/Diag.h"
#include "app/LogNumber.h"
#include "app/SettingsKeys.h"
#include "app/StoredFields.h"
#include "calibration/CalibrationRestorePolicy.h"
#include "platform/UserDefaults.h"

#include <cmath>
#include <utility>
#include <vector>

namespace tovalin::CalibrationMemoryStore {

namespace Policy = MenuBarVisibilityPolicy;
using Cache = Policy::CollapseLengthCache;
using LengthMap = CalibrationMemory::LengthMap;
using platform::PropertyValue;

namespace {

/// What the keys of a stored dictionary name.
enum class KeyShape {
    /// A screen key, a TAB and a bundle identifier.
    application,
    /// One screen key.
    screen,
};

/// What the values of a stored dictionary hold.
enum class ValueShape {
    /// A length: 0 or more (lengths that hide nothing are dropped by the rules that follow).
    length,
    /// A pinned gap: always positive.
    gap,
};

/// A stored key as a log line can carry it: control characters escaped.
std::string printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // A TAB separates the two parts of an application key, so it stays recognisable as \t
        // while other control characters become a question mark.
        if (c == '\t')
            out += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            out += '?';
        else
            out += c;
    }
    return out;
}

// An absent `entry` means that the stored value was skipped as a whole. The entry comes from
// storage and is escaped; `key` is logged as it is, because the callers pass names from
// SettingsKeys.
void logSkipped(std::string_view key, std::optional<std::string_view> entry, std::string_view reason)
{
    std::string line = "cliff restore skipped key=" + std::string(key);
    if (entry)
        line += " entry=" + printable(*entry);
    MenuBarLog::log(line + " reason=" + std::string(reason));
}

// Tests structure only. An application key passes when bundlePart finds something in it, and its
// screen part is not examined here. A screen key must hold no TAB, so an application key that
// ended up in a screen dictionary is refused.
bool keyHasShape(std::string_view key, KeyShape shape)
{
    if (shape == KeyShape::application)
        return !Cache::bundlePart(key).empty();
    return !key.empty() && key.find('\t') == std::string_view::npos;
}

/// Why a stored value cannot be taken, or nothing when it can.
std::optional<std::string_view> unusableValue(const std::optional<double>& number, ValueShape shape)
{
    if (!number)
        return "not-a-number";
    // Has to precede the comparisons: NaN < 0 and NaN > ceiling are both false, so a NaN length
    // would otherwise be taken.
    if (!std::isfinite(*number))
        return "not-finite";
    // A gap of 0 is refused here, while a length of 0 passes. A gap of −3 is reported as
    // not-positive, so the negative test below only ever catches lengths.
    if (shape == ValueShape::gap && !(*number > 0))
        return "not-positive";
    if (*number < 0)
        return "negative";
    // Holds for gaps as well as lengths; a value equal to the ceiling is still taken.
    if (*number > Policy::collapseLengthCeiling)
        return "too-long";
    return std::nullopt;
}

// Returns an empty map for a missing key, silently, and for a value that is no dictionary, with a
// log line. Otherwise bad entries fall out one at a time: of two well-formed keys holding 120 and
// −5, the first is returned and the second logged as negative.
LengthMap readMap(const platform::UserDefaults& defaults, std::string_view key, KeyShape keys, ValueShape values)
{
    LengthMap read;
    const auto raw = defaults.object(key);
    if (!raw)
        return read;
    const auto* dictionary = raw->getIf<PropertyValue::Dictionary>();
    if (!dictionary) {
        logSkipped(key, std::nullopt, "not-a-dictionary");
        return read;
    }
    for (const auto& [entry, value] : *dictionary) {
        const auto number = storedNumber(value);
        // The key is judged first, so an entry with both a bad key and a bad value gives one log
        // line, malformed-key. The last branch may dereference `number` because unusableValue has
        // already refused an absent one.
        if (!keyHasShape(entry, keys))
            logSkipped(key, entry, "malformed-key");
        else if (const auto reason = unusableValue(number, values))
            logSkipped(key, entry, *reason);
        else
            read.emplace(entry, *number);
    }
    return read;
}

// Reads a list rather than a dictionary, but skips bad elements one by one as readMap does.
// Repeated keys collapse in the set.
std::set<std::string> readMenuLimitedKeys(const platform::UserDefaults& defaults)
{
    std::set<std::string> read;
    const auto raw = defaults.object(SettingsKeys::cliffMenuLimited.name);
    if (!raw)
        return read;
    const auto* list = raw->getIf<PropertyValue::Array>();
    if (!list) {
        logSkipped(SettingsKeys::cliffMenuLimited.name, std::nullopt, "not-a-list");
        return read;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto* text = (*list)[i].getIf<std::string>();
        // An element that is not a string has no text to log, so its zero-based position stands
        // in: the third one appears as entry=#2.
        if (!text)
            logSkipped(SettingsKeys::cliffMenuLimited.name, "#" + std::to_string(i), "not-a-string");
        else if (!keyHasShape(*text, KeyShape::application))
            logSkipped(SettingsKeys::cliffMenuLimited.name, *text, "malformed-key");
        else
            read.insert(*text);
    }
    return read;
}

/// A stored number of the cliff record; absent (with a log line) when it is of another kind or
/// not finite.
std::optional<double> readRecordNumber(const platform::UserDefaults& defaults, std::string_view key)
{
    const auto raw = defaults.object(key);
    if (!raw)
        return std::nullopt;
    const auto number = storedNumber(*raw);
    if (!number || !std::isfinite(*number)) {
        // A number that is present at this point can only have failed the finiteness test, which
        // is why its presence picks the reason.
        logSkipped(key, std::nullopt, number ? "not-finite" : "not-a-number");
        return std::nullopt;
    }
    return number;
}

// Accepts any string, even an empty one; restoredCliffRecord later decides whether it names the
// current configuration.
std::optional<std::string> readRecordScreen(const platform::UserDefaults& defaults)
{
    const auto raw = defaults.object(SettingsKeys::cliffScreen.name);
    if (!raw)
        return std::nullopt;
    if (const auto* text = raw->getIf<std::string>())
        return *text;
    logSkipped(SettingsKeys::cliffScreen.name, std::nullopt, "not-a-string");
    return std::nullopt;
}

PropertyValue lengthsValue(const LengthMap& lengths)
{
    PropertyValue::Dictionary dictionary;
    for (const auto& [key, value] : lengths)
        dictionary.emplace(key, PropertyValue(value));
    return PropertyValue(std::move(dictionary));
}

// A removed key reads back through readMap as an empty map, so removal loses nothing and leaves no
// earlier dictionary behind.
void writeOrRemove(platform::UserDefaults& defaults, std::string_view key, const LengthMap& values)
{
    if (values.empty())
        defaults.remove(key);
    else
        defaults.set(key, lengthsValue(values));
}

} // namespace

CalibrationMemory restore(
    platform::UserDefaults& defaults, const CalibrationScreens& screens, std::string_view frontmost)
{
    Cache lengths;
    lengths.perApp = readMap(defaults, SettingsKeys::cliffPerApp.name, KeyShape::application, ValueShape::length);
    lengths.knownGoodMinByScreen
        = readMap(defaults, SettingsKeys::cliffMinGood.name, KeyShape::screen, ValueShape::length);
    lengths.knownGoodMaxByApp
        = readMap(defaults, SettingsKeys::cliffMaxGood.name, KeyShape::application, ValueShape::length);
    lengths.knownGoodGapByScreen
        = readMap(defaults, SettingsKeys::cliffGoodGap.name, KeyShape::screen, ValueShape::gap);
    auto menuLimitedKeys = readMenuLimitedKeys(defaults);

    // Tails are filtered before bases because a base is kept only when its tail survived; the
    // surviving tails are the second argument of the next call.
    const auto tails = Policy::restoredFoldTails(
        readMap(defaults, SettingsKeys::cliffFoldTail.name, KeyShape::application, ValueShape::length));
    const auto bases = Policy::restoredFoldTailBases(
        readMap(defaults, SettingsKeys::cliffFoldTailBase.name, KeyShape::application, ValueShape::length), tails);
    std::map<std::string, CalibrationMemory::FoldTail> foldTails;
    for (const auto& [key, tail] : tails) {
        const auto base = bases.find(key);
        // A tail whose base was not stored, or was skipped, is still restored, with an absent
        // base.
        foldTails[key]
            = CalibrationMemory::FoldTail{tail, base == bases.end() ? std::nullopt : std::optional(base->second), true};
        MenuBarLog::log(
            "collapse tail restore length=" + LogNumber::whole(tail) + " frontmost=" + Cache::bundlePart(key));
    }

    // Of the maps read above, the minima are the ones put through a screen-width rule here. This
    // must happen before `lengths` is moved into the memory below.
    lengths.knownGoodMinByScreen = Policy::restoredKnownGoodMins(lengths.knownGoodMinByScreen);
    lengths.discardLengthsThatHideNothing();
    CalibrationMemory memory(std::move(lengths), std::move(menuLimitedKeys), std::move(foldTails));
    // Replaces the stored maps with their filtered form, even when no cliff record is adopted
    // afterwards.
    persistPerAppLengths(memory, defaults);

    const auto storedScreen = readRecordScreen(defaults);
    const auto storedLength = readRecordNumber(defaults, SettingsKeys::cliffLength.name);
    const auto storedGap = readRecordNumber(defaults, SettingsKeys::cliffGap.name);
    // The three parts are read separately and judged together. When they are refused, the memory
    // gets no record from here and the stored keys are left untouched.
    if (const auto record = Policy::restoredCliffRecord(
            storedScreen, storedLength, storedGap, screens.configKey, screens.arrowScreenWidth)) {
        memory.recordScreenCliff(*record);
        MenuBarLog::log("cliff restore length=" + LogNumber::whole(record->length) + " screen=" + record->screenKey
            + " gap=" + LogNumber::whole(record->pinnedGap) + " frontmost=" + std::string(frontmost));
        // The lengths were stored before the record was examined, so a gap seeded from it needs a
        // second write.
        if (memory.seedPinnedGapIfMissing(record->pinnedGap, screens))
            persistPerAppLengths(memory, defaults);
    }
    // The items between the fold and the arrow may have changed since: the first reading of this
    // run confirms or replaces each gap.
    memory.markPinnedGapsKept();
    return memory;
}

void persistPerAppLengths(CalibrationMemory& memory, platform::UserDefaults& defaults)
{
    // Comes before the writes so that dropped lengths leave the memory and the defaults together;
    // this is also why the memory is not taken as const.
    memory.discardLengthsThatHideNothing();
    const auto& lengths = memory.lengths();
    // Written even when empty, so lengths forgotten in this run cannot come back.
    defaults.set(SettingsKeys::cliffPerApp.name, lengthsValue(lengths.perApp));
    writeOrRemove(defaults, SettingsKeys::cliffMinGood.name, lengths.knownGoodMinByScreen);
    writeOrRemove(defaults, SettingsKeys::cliffMaxGood.name, lengths.knownGoodMaxByApp);
    writeOrRemove(defaults, SettingsKeys::cliffGoodGap.name, lengths.knownGoodGapByScreen);
    if (memory.menuLimitedKeys().empty()) {
        defaults.remove(SettingsKeys::cliffMenuLimited.name);
    } else {
        // A set iterates in ascending order, so the list is stored sorted.
        defaults.set(SettingsKeys::cliffMenuLimited.name,
            PropertyValue::stringArray(
                std::vector<std::string>(memory.menuLimitedKeys().begin(), memory.menuLimitedKeys().end())));
    }
}

void persistCliffCache(CalibrationMemory& memory, platform::UserDefaults& defaults)
{
    // Without a record nothing is written at all: the three record keys keep their stored values
    // and the lengths are not persisted either.
    const auto& record = memory.cliffCache();
    if (!record)
        return;
    defaults.set(SettingsKeys::cliffScreen.name, PropertyValue(record->screenKey));
    defaults.set(SettingsKeys::cliffLength.name, PropertyValue(record->length));
    // An unknown gap is stored as −1, which is finite and so comes back as −1 through
    // restoredCliffRecord.
    defaults.set(SettingsKeys::cliffGap.name, PropertyValue(record->pinnedGap));
    persistPerAppLengths(memory, defaults);
}

void persistFoldTails(const CalibrationMemory& memory, platform::UserDefaults& defaults)
{
    LengthMap tails;
    LengthMap bases;
    for (const auto& [key, tail] : memory.foldTails()) {
        // The length is dereferenced only after the verified and rejected tests have let the tail
        // through, so their order must stay.
        if (!tail.verified || tail.rejected() || !Policy::collapseLengthHidesIcons(*tail.length))
            continue;
        tails.emplace(key, *tail.length);
        // A base that hides nothing is left out without dropping its tail. Bases are added only
        // beside a tail, so an empty `tails` implies an empty `bases`.
        if (tail.base && Policy::collapseLengthHidesIcons(*tail.base))
            bases.emplace(key, *tail.base);
    }
    if (tails.empty()) {
        defaults.remove(SettingsKeys::cliffFoldTail.name);
        defaults.remove(SettingsKeys::cliffFoldTailBase.name);
        return;
    }
    defaults.set(SettingsKeys::cliffFoldTail.name, lengthsValue(tails));
    writeOrRemove(defaults, SettingsKeys::cliffFoldTailBase.name, bases);
}

} // namespace tovalin::CalibrationMemoryStore
