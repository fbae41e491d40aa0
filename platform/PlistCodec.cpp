#include "platform/PlistCodec.h"

#include "platform/BinaryPlistText.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace tovalin::platform {

namespace {

// Property lists count dates from 2001-01-01, in whole seconds and microseconds.
constexpr double kReferenceDateOffset = 978'307'200.0;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct DateParts {
    int32_t seconds;
    int32_t microseconds;
};

Date dateFromParts(DateParts parts)
{
    return Date{kReferenceDateOffset + parts.seconds + parts.microseconds / 1e6};
}

/// The format's parts of a date, absent when they would not give the same date back.
std::optional<DateParts> dateParts(const Date& date)
{
    const double since2001 = date.secondsSince1970 - kReferenceDateOffset;
    if (!std::isfinite(since2001))
        return std::nullopt;
    const double whole = std::floor(since2001);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    auto micro = std::lround((since2001 - whole) * 1e6);
    double seconds = whole;
    if (micro >= 1'000'000) {
        micro -= 1'000'000;
        seconds += 1;
        if (seconds > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    const DateParts parts{static_cast<int32_t>(seconds), static_cast<int32_t>(micro)};
    if (!(dateFromParts(parts) == date))
        return std::nullopt;
    return parts;
}

bool holdsNul(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

std::optional<std::string> unstorable(const PropertyValue& value, int depth)
{
    return std::visit(
        [depth](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                if (std::isnan(v))
                    return "a real that is not a number";
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (holdsNul(v))
                    return "a text holding the character U+0000";
            } else if constexpr (std::is_same_v<T, Date>) {
                if (!dateParts(v))
                    return "a date the file cannot hold to the microsecond";
            } else if constexpr (std::is_same_v<T,
                                     PropertyValue::Array> || std::is_same_v<T, PropertyValue::Dictionary>) {
                if (depth > kDeepestPlistNesting)
                    return "nesting deeper than " + std::to_string(kDeepestPlistNesting) + " levels";
                for (const auto& entry : v) {
                    if constexpr (std::is_same_v<T, PropertyValue::Dictionary>) {
                        if (holdsNul(entry.first))
                            return std::string("a key holding the character U+0000");
                        if (auto reason = unstorable(entry.second, depth + 1))
                            return reason;
                    } else if (auto reason = unstorable(entry, depth + 1)) {
                        return reason;
                    }
                }
            }
            return std::nullopt;
        },
        value.storage());
}

plist_t toNode(const PropertyValue& value);

plist_t toDictNode(const PropertyValue::Dictionary& dict)
{
    plist_t node = plist_new_dict();
    for (const auto& [key, entry] : dict)
        plist_dict_set_item(node, key.c_str(), toNode(entry));
    return node;
}

plist_t toNode(const PropertyValue& value)
{
    return std::visit(
        [](const auto& v) -> plist_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return plist_new_bool(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                return plist_new_uint(static_cast<uint64_t>(v));
            } else if constexpr (std::is_same_v<T, double>) {
                return plist_new_real(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return plist_new_string(v.c_str());
            } else if constexpr (std::is_same_v<T, Date>) {
                // Unstorable dates never reach the encoder; the epoch stands in should one slip by.
                const DateParts parts = dateParts(v).value_or(DateParts{0, 0});
                return plist_new_date(parts.seconds, parts.microseconds);
            } else if constexpr (std::is_same_v<T, Data>) {
                return plist_new_data(reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size());
            } else if constexpr (std::is_same_v<T, PropertyValue::Array>) {
                plist_t node = plist_new_array();
                for (const auto& element : v)
                    plist_array_append_item(node, toNode(element));
                return node;
            } else {
                return toDictNode(v);
            }
        },
        value.storage());
}

/// Decodes one node; on failure leaves the reason in `whyNot`.
class NodeDecoder {
public:
    std::optional<PropertyValue> decode(plist_t node, int depth);
    std::string whyNot;

private:
    std::optional<PropertyValue> decodeArray(plist_t node, int depth);
    std::optional<PropertyValue> decodeDictionary(plist_t node, int depth);
    std::optional<PropertyValue> refuse(std::string reason)
    {
        whyNot = std::move(reason);
        return std::nullopt;
    }
};

std::optional<PropertyValue> NodeDecoder::decode(plist_t node, int depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return PropertyValue(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return PropertyValue(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        if (std::isnan(d))
            return refuse("it holds a real that is not a number");
        return PropertyValue(d);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        std::string text(s ? s : "", s ? length : 0);
        if (holdsNul(text))
            return refuse("it holds a text with the character U+0000");
        return PropertyValue(std::move(text));
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PropertyValue(dateFromParts({sec, usec}));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        Data data;
        if (bytes)
            data.bytes.assign(bytes, bytes + length);
        return PropertyValue(std::move(data));
    }
    case PLIST_ARRAY:
        return decodeArray(node, depth);
    case PLIST_DICT:
        return decodeDictionary(node, depth);
    default:
        return refuse("it holds a kind of value user defaults do not have");
    }
}

std::optional<PropertyValue> NodeDecoder::decodeArray(plist_t node, int depth)
{
    if (depth > kDeepestPlistNesting)
        return refuse("it nests deeper than " + std::to_string(kDeepestPlistNesting) + " levels");
    PropertyValue::Array array;
    const uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        auto element = decode(plist_array_get_item(node, i), depth + 1);
        if (!element)
            return std::nullopt;
        array.push_back(std::move(*element));
    }
    return PropertyValue(std::move(array));
}

std::optional<PropertyValue> NodeDecoder::decodeDictionary(plist_t node, int depth)
{
    if (depth > kDeepestPlistNesting)
        return refuse("it nests deeper than " + std::to_string(kDeepestPlistNesting) + " levels");
    PropertyValue::Dictionary dict;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    std::optional<PropertyValue> result;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
        if (!item) {
            result = PropertyValue(std::move(dict));
            break;
        }
        auto entry = decode(item, depth + 1);
        if (!entry)
            break;
        dict.insert_or_assign(key ? key : "", std::move(*entry));
    }
    std::free(iter);
    return result;
}

} // namespace

std::string encodePlist(const PropertyValue::Dictionary& root)
{
    PlistPtr node(toDictNode(root));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(static_cast<plist_t>(node.get()), &bytes, &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    plist_to_bin_free(bytes);
    return out;
}

std::optional<PropertyValue::Dictionary> decodePlist(std::string_view bytes, std::string* whyNot)
{
    auto refuse = [whyNot](const char* reason) -> std::optional<PropertyValue::Dictionary> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    if (bytes.empty())
        return refuse("it is empty");
    if (bytes.size() > UINT32_MAX)
        return refuse("it is too large");
    if (binaryPlistHoldsNulInText(bytes))
        return refuse("it holds a text with the character U+0000");
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    if (!raw)
        return refuse("it is not a property list");
    PlistPtr node(raw);
    if (plist_get_node_type(raw) != PLIST_DICT)
        return refuse("its root is not a dictionary");
    NodeDecoder decoder;
    auto value = decoder.decode(raw, 1);
    if (!value)
        return refuse(decoder.whyNot.c_str());
    return *value->getIf<PropertyValue::Dictionary>();
}

std::optional<std::string> unstorableReason(std::string_view key, const PropertyValue& value)
{
    if (holdsNul(key))
        return std::string("a key holding the character U+0000");
    return unstorable(value, 2);
}

} // namespace tovalin::platform
