// Any bytes as a settings file: decoding never crashes. The same bytes also spell values the
// program stores. Either way, what the store keeps of them and writes is read back unchanged,
// and the store writes no file its reader refuses; what it keeps of a file, it can write back.
// Values at and past the writer's bounds take tens of megabytes through the writer and the
// reader, which would make every input slow: an input shares one value only a few times. The
// files at the bounds are checked by the settings store's tests.

#include "platform/KeptSettings.h"
#include "platform/PlistCodec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

using namespace tovalin::platform;

namespace {

/// Deep enough to pass the nesting bound, long enough to pass the text bound, and one repeated
/// value a few times, so the writer shares it.
constexpr int kDeepestGenerated = kDeepestPlistNesting + 4;
constexpr size_t kMostRepeats = 16;

double anyDouble(FuzzedDataProvider& input)
{
    const auto bits = input.ConsumeIntegral<uint64_t>();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string anyText(FuzzedDataProvider& input)
{
    const std::string piece = input.ConsumeRandomLengthString(64);
    std::string text;
    for (auto times = input.ConsumeIntegralInRange<size_t>(1, 48); times > 0; --times)
        text += piece;
    return text;
}

class ValueSpeller {
public:
    explicit ValueSpeller(FuzzedDataProvider& input)
        : m_input(input)
    {
    }

    PropertyValue value(int depth)
    {
        const int last = depth >= kDeepestGenerated ? 5 : 8;
        switch (m_input.ConsumeIntegralInRange(0, last)) {
        case 0:
            return PropertyValue(m_input.ConsumeBool());
        case 1:
            return PropertyValue(m_input.ConsumeIntegral<int64_t>());
        case 2:
            return PropertyValue(anyDouble(m_input));
        case 3:
            return PropertyValue(anyText(m_input));
        case 4:
            return PropertyValue(Date{anyDouble(m_input)});
        case 5: {
            const std::string bytes = m_input.ConsumeRandomLengthString(256);
            return PropertyValue(Data{std::vector<uint8_t>(bytes.begin(), bytes.end())});
        }
        case 6: {
            PropertyValue::Array array;
            for (auto count = m_input.ConsumeIntegralInRange<size_t>(0, 8); count > 0; --count)
                array.push_back(value(depth + 1));
            return PropertyValue(std::move(array));
        }
        case 7: {
            PropertyValue::Dictionary dict;
            for (auto count = m_input.ConsumeIntegralInRange<size_t>(0, 8); count > 0; --count)
                dict.insert_or_assign(anyText(m_input), value(depth + 1));
            return PropertyValue(std::move(dict));
        }
        default:
            return repeated();
        }
    }

    /// One text or number a few times over: the writer shares it, the reader copies it out.
    /// Once per input at most, so the copies keep each run quick.
    PropertyValue repeated()
    {
        if (m_repeated || m_input.ConsumeIntegralInRange(0, 7) != 0)
            return PropertyValue(int64_t{0});
        m_repeated = true;
        const bool text = m_input.ConsumeBool();
        PropertyValue one = text ? PropertyValue(anyText(m_input)) : PropertyValue(m_input.ConsumeIntegral<int64_t>());
        return PropertyValue(PropertyValue::Array(m_input.ConsumeIntegralInRange<size_t>(0, kMostRepeats), one));
    }

    PropertyValue::Dictionary root()
    {
        PropertyValue::Dictionary values;
        for (auto count = m_input.ConsumeIntegralInRange<size_t>(0, 12); count > 0; --count)
            values.insert_or_assign(anyText(m_input), value(2));
        return values;
    }

private:
    FuzzedDataProvider& m_input;
    bool m_repeated = false;
};

/// What the store keeps goes through its writer and back through its reader unchanged.
void roundTrip(const PropertyValue::Dictionary& kept, const std::string& bytes)
{
    if (decodePlist(bytes) != kept)
        std::abort();
}

/// Which keys count as the program's own: any split will do, as what is checked is that none of
/// them goes while another program's key stays.
bool ownsKey(std::string_view key)
{
    return key.size() % 2 == 0;
}

/// What the store keeps of a file's values, as it loads them.
void keepThenRoundTrip(const PropertyValue::Dictionary& values)
{
    const KeptSettings kept = keptSettingsOf(values, ownsKey);
    // Keys of another program go first; the program's own only once none of those is left.
    const size_t others = kept.pastBoundsLeftOut.size() - kept.ownLeftOut;
    for (size_t i = 0; i < kept.pastBoundsLeftOut.size(); ++i)
        if (ownsKey(kept.pastBoundsLeftOut[i]) != (i >= others))
            std::abort();
    if (kept.ownLeftOut > 0
        && std::any_of(kept.values.begin(), kept.values.end(), [](const auto& entry) { return !ownsKey(entry.first); }))
        std::abort();
    // Looked up once per key: a file may hold tens of thousands of them.
    const std::set<std::string_view> pastBoundsLeftOut(kept.pastBoundsLeftOut.begin(), kept.pastBoundsLeftOut.end());
    for (const auto& [key, value] : values) {
        // The reader gives only storable values, save for texts past the store's length; the
        // bounds leave out whole values only.
        const bool leftOutWhole = !kept.values.count(key);
        const bool pastBounds = pastBoundsLeftOut.count(key) > 0;
        if (leftOutWhole && !pastBounds && key.size() <= kLongestStoredText
            && !(value.getIf<std::string>() && value.getIf<std::string>()->size() > kLongestStoredText))
            std::abort();
    }
    // The writer takes what the store keeps of a file, with room left for the changes of a run.
    const std::string bytes = encodePlist(kept.values);
    if (plistFileFault(bytes) || binaryPlistShapeFault(bytes, kKeptSettingsBounds))
        std::abort();
    roundTrip(kept.values, bytes);
}

/// What the store keeps of values set in a run: each as `set` stores it.
void storeThenRoundTrip(const PropertyValue::Dictionary& values)
{
    PropertyValue::Dictionary kept;
    for (const auto& [key, value] : values)
        if (auto form = storableForm(key, value))
            kept.emplace(key, std::move(*form));
    // Values set in a run may grow past the writer's bounds: the store then writes nothing.
    const std::string bytes = encodePlist(kept);
    if (!plistFileFault(bytes))
        roundTrip(kept, bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto root = decodePlist(std::string_view(reinterpret_cast<const char*>(data), size)))
        keepThenRoundTrip(*root);
    FuzzedDataProvider input(data, size);
    storeThenRoundTrip(ValueSpeller(input).root());
    return 0;
}
