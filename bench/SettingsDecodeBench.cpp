// Reading a settings file at start-up: an ordinary one, one that shares objects up to the most
// references a file may make the reader follow, the files past the bounds, which are refused
// before the property-list library reads them, and an XML file with one entry too heavy to keep.

#include "platform/PlistCodec.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tovalin::platform;

namespace {

/// A binary property list of `objects`, object 0 the root, with references and offsets of
/// `width` bytes.
std::string binaryPlist(const std::vector<std::string>& objects, int width)
{
    auto big = [](uint64_t value, int bytes) {
        std::string out;
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
        return out;
    };
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += big(out.size(), width);
        out += object;
    }
    const size_t table = out.size();
    out += offsets + std::string(6, '\0') + static_cast<char>(width) + static_cast<char>(width);
    return out + big(objects.size(), 8) + big(0, 8) + big(table, 8);
}

/// Under one key, `levels` arrays each holding the next one twice, then a number.
std::string sharedLevels(int levels)
{
    std::vector<std::string> objects{"\xD1\x01\x02", "\x51k"};
    for (int level = 0; level < levels; ++level)
        objects.push_back("\xA2" + std::string(2, static_cast<char>(objects.size() + 1)));
    objects.push_back("\x10\x07");
    return binaryPlist(objects, 1);
}

/// Under one key, `depth` arrays each holding the next.
std::string nestedLevels(int depth)
{
    auto ref = [](uint64_t index) {
        return std::string{static_cast<char>(index >> 16), static_cast<char>(index >> 8), static_cast<char>(index)};
    };
    std::vector<std::string> objects{"\xD1" + ref(1) + ref(2), "\x51k"};
    for (int level = 1; level < depth; ++level)
        objects.push_back("\xA1" + ref(objects.size() + 1));
    objects.push_back(std::string(1, '\xA0'));
    return binaryPlist(objects, 3);
}

void decode(benchmark::State& state, const std::string& bytes, bool accepted)
{
    for (auto _ : state) {
        auto root = decodePlist(bytes);
        if (root.has_value() != accepted)
            state.SkipWithError("decoded otherwise than expected");
        benchmark::DoNotOptimize(root);
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
}

// 2,000 keys of short texts, numbers and small dictionaries: far more than a long-time user stores.
void BM_OrdinarySettings(benchmark::State& state)
{
    PropertyValue::Dictionary root;
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "com.vendor" + std::to_string(i) + ".App";
        if (i % 3 == 0)
            root.emplace(key, "always_visible");
        else if (i % 3 == 1)
            root.emplace(key, i);
        else
            root.emplace(key, PropertyValue::Dictionary{{"keyCode", 11}, {"modifiers", 1179648}});
    }
    decode(state, encodePlist(root), true);
}
BENCHMARK(BM_OrdinarySettings)->Unit(benchmark::kMillisecond);

// 15 shared levels: 65,536 references, the most a file may make the reader follow.
void BM_SharedObjectsAtTheBound(benchmark::State& state)
{
    decode(state, sharedLevels(15), true);
}
BENCHMARK(BM_SharedObjectsAtTheBound)->Unit(benchmark::kMillisecond);

// 20 shared levels in 125 bytes, once a start of 88 s: refused from its object table.
void BM_SharedObjectsPastTheBound(benchmark::State& state)
{
    decode(state, sharedLevels(20), false);
}
BENCHMARK(BM_SharedObjectsPastTheBound)->Unit(benchmark::kMillisecond);

// 100,000 nested arrays, once a crash in the library: refused from its object table.
void BM_DeepNestingRefused(benchmark::State& state)
{
    decode(state, nestedLevels(100'000), false);
}
BENCHMARK(BM_DeepNestingRefused)->Unit(benchmark::kMillisecond);

// 4.4 million booleans under one key beside the user's settings, 30.8 MB of XML, once read
// at a peak of a gigabyte: the entry is weighed and left out before the library builds it.
void BM_HeavyXmlEntryLeftOutUnbuilt(benchmark::State& state)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                      "<key>app_language</key><string>de</string><key>autoCollapseDelay</key><real>3.5</real>"
                      "<key>org.other.program.flags</key><array>";
    for (int i = 0; i < 4'400'000; ++i)
        xml += "<true/>";
    xml += "</array></dict></plist>";
    decode(state, xml, true);
}
BENCHMARK(BM_HeavyXmlEntryLeftOutUnbuilt)->Unit(benchmark::kMillisecond);

} // namespace
