#include "platform/PlistCodec.h"

#include <plist/plist.h>

#include <cmath>
#include <memory>

namespace tovalin::platform {

namespace {

// Property lists count dates from 2001-01-01.
constexpr double kReferenceDateOffset = 978'307'200.0;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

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
                const double since2001 = v.secondsSince1970 - kReferenceDateOffset;
                const double whole = std::floor(since2001);
                return plist_new_date(
                    static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((since2001 - whole) * 1e6)));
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

std::optional<PropertyValue> fromNode(plist_t node)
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
        return PropertyValue(d);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        return PropertyValue(std::string(s ? s : "", s ? length : 0));
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PropertyValue(Date{kReferenceDateOffset + sec + usec / 1e6});
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        Data data;
        if (bytes)
            data.bytes.assign(bytes, bytes + length);
        return PropertyValue(std::move(data));
    }
    case PLIST_ARRAY: {
        PropertyValue::Array array;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            auto element = fromNode(plist_array_get_item(node, i));
            if (!element)
                return std::nullopt;
            array.push_back(std::move(*element));
        }
        return PropertyValue(std::move(array));
    }
    case PLIST_DICT: {
        PropertyValue::Dictionary dict;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            auto entry = fromNode(item);
            if (!entry) {
                std::free(key);
                std::free(iter);
                return std::nullopt;
            }
            dict.emplace(key ? key : "", std::move(*entry));
            std::free(key);
        }
        std::free(iter);
        return PropertyValue(std::move(dict));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::string encodePlist(const PropertyValue::Dictionary& root)
{
    PlistPtr node(toDictNode(root));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(node.get()), &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

std::optional<PropertyValue::Dictionary> decodePlist(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > UINT32_MAX)
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    if (!raw)
        return std::nullopt;
    PlistPtr node(raw);
    if (plist_get_node_type(raw) != PLIST_DICT)
        return std::nullopt;
    auto value = fromNode(raw);
    if (!value)
        return std::nullopt;
    return *value->getIf<PropertyValue::Dictionary>();
}

} // namespace tovalin::platform
