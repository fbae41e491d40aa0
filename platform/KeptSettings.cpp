#include "platform/KeptSettings.h"

#include "platform/PlistCodec.h"

#include <algorithm>

namespace tovalin::platform {

namespace {

/// What a value makes the reader build, counted as the reader's bounds count it: every
/// reference followed, and every value at its widest form (a marker with a full count, eight
/// bytes a number or a reference, two bytes a character).
struct Footprint {
    uint64_t references = 0;
    uint64_t bytes = 0;

    Footprint& operator+=(const Footprint& other)
    {
        references += other.references;
        bytes += other.bytes;
        return *this;
    }
};

constexpr uint64_t kWidestHeader = 1 + 8;
constexpr uint64_t kWidestReference = 8;

/// Characters as the file counts them: bytes for ASCII, UTF-16 units otherwise.
uint64_t storedCharacters(const std::string& text)
{
    uint64_t units = 0;
    bool ascii = true;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        ascii = ascii && byte < 0x80;
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return ascii ? text.size() : units;
}

Footprint textFootprint(const std::string& text)
{
    return {0, kWidestHeader + 2 * storedCharacters(text)};
}

Footprint footprintOf(const PropertyValue& value)
{
    return std::visit(
        [](const auto& v) -> Footprint {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return {0, 1};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return textFootprint(v);
            } else if constexpr (std::is_same_v<T, Data>) {
                return {0, kWidestHeader + v.bytes.size()};
            } else if constexpr (std::is_same_v<T, PropertyValue::Array>) {
                Footprint total{v.size(), kWidestHeader + v.size() * kWidestReference};
                for (const auto& element : v)
                    total += footprintOf(element);
                return total;
            } else if constexpr (std::is_same_v<T, PropertyValue::Dictionary>) {
                Footprint total{2 * v.size(), kWidestHeader + 2 * v.size() * kWidestReference};
                for (const auto& [key, entry] : v) {
                    total += textFootprint(key);
                    total += footprintOf(entry);
                }
                return total;
            } else {
                return {0, kWidestHeader};
            }
        },
        value.storage());
}

/// An entry of the root: its key and value, and the two references to them.
Footprint entryFootprint(const std::string& key, const PropertyValue& value)
{
    Footprint entry{2, 2 * kWidestReference};
    entry += textFootprint(key);
    entry += footprintOf(value);
    return entry;
}

bool withinBounds(const Footprint& total)
{
    return total.references <= kKeptSettingsBounds.mostReferences
        && total.bytes <= kKeptSettingsBounds.largestExpansion;
}

/// How heavily an entry weighs against the nearer of the two bounds.
double weight(const Footprint& entry)
{
    return std::max(static_cast<double>(entry.references) / static_cast<double>(kKeptSettingsBounds.mostReferences),
        static_cast<double>(entry.bytes) / static_cast<double>(kKeptSettingsBounds.largestExpansion));
}

/// How the file the writer makes of `values` is past the kept bounds, as its reader measures it.
std::optional<std::string> pastKeptBounds(const PropertyValue::Dictionary& values)
{
    const std::string bytes = encodePlist(values);
    if (auto fault = plistFileFault(bytes))
        return fault;
    return binaryPlistShapeFault(bytes, kKeptSettingsBounds);
}

/// Leaves out the heaviest values until the file the writer makes of the rest is within the kept
/// bounds. The footprint finds how many must go without writing the file each time; the writer
/// and the reader's measure have the last word.
void keepWithinBounds(KeptSettings& kept, const OwnsKey& ownsKey)
{
    auto fault = pastKeptBounds(kept.values);
    if (!fault)
        return;
    kept.pastBoundsFault = *fault;
    struct Candidate {
        bool own;
        double weight;
        std::string key;
    };
    std::vector<Candidate> order;
    Footprint total{0, kWidestHeader};
    for (const auto& [key, value] : kept.values) {
        const Footprint entry = entryFootprint(key, value);
        total += entry;
        order.push_back({!ownsKey || ownsKey(key), weight(entry), key});
    }
    std::stable_sort(order.begin(), order.end(),
        [](const Candidate& a, const Candidate& b) { return a.own != b.own ? b.own : a.weight > b.weight; });
    for (const auto& candidate : order) {
        if (withinBounds(total) && !pastKeptBounds(kept.values))
            return;
        const auto it = kept.values.find(candidate.key);
        const Footprint entry = entryFootprint(candidate.key, it->second);
        total.references -= std::min(total.references, entry.references);
        total.bytes -= std::min(total.bytes, entry.bytes);
        kept.values.erase(it);
        kept.pastBoundsLeftOut.push_back(candidate.key);
        kept.ownLeftOut += candidate.own ? 1 : 0;
    }
}

} // namespace

KeptSettings keptSettingsOf(PropertyValue::Dictionary root, const OwnsKey& ownsKey)
{
    // An earlier version stored what came from outside whatever its length; it is kept as a
    // change would store it now.
    KeptSettings kept;
    for (auto& [key, value] : root) {
        size_t inside = 0;
        if (auto form = storableForm(key, std::move(value), &inside))
            kept.values.emplace(key, std::move(*form));
        else
            ++kept.overlongLeftOut;
        kept.overlongLeftOut += inside;
    }
    keepWithinBounds(kept, ownsKey);
    return kept;
}

} // namespace tovalin::platform
