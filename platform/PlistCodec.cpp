#include "platform/PlistCodec.h"

#include "platform/BinaryPlistLayout.h"
#include "platform/BinaryPlistText.h"
#include "platform/KeptSettings.h"
#include "platform/XmlPlistWeight.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <variant>

namespace tovalin::platform {

namespace {

// Property lists count dates from 2001-01-01, in whole seconds and microseconds.
constexpr double kReferenceDateOffset = 978'307'200.0;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

/// The references an XML file's entries may make the reader follow together, twice what a
/// binary file may: far past what the store keeps, so the store's own trim has the last word on
/// which values go, while the library never builds more than a few megabytes of values.
constexpr uint64_t kMostXmlReferences = 2 * kBinaryPlistBounds.mostReferences;

/// A date as the format keeps it: seconds since 2001 and the microseconds past them.
struct DateParts {
    int32_t seconds;
    int32_t microseconds;
};

Date dateFromParts(DateParts parts)
{
    return Date{kReferenceDateOffset + parts.seconds + parts.microseconds / 1e6};
}

/// The parts of a whole number of microseconds since 2001, absent outside the format's seconds.
std::optional<DateParts> partsOfMicroseconds(int64_t total)
{
    int64_t seconds = total / kMicrosecondsPerSecond;
    int64_t micro = total % kMicrosecondsPerSecond;
    if (micro < 0) {
        micro += kMicrosecondsPerSecond;
        seconds -= 1;
    }
    if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return DateParts{static_cast<int32_t>(seconds), static_cast<int32_t>(micro)};
}

/// The microsecond nearest to `since2001` seconds, absent when it is no number or lies far
/// outside the format's seconds (the bound keeps the conversion defined).
std::optional<int64_t> nearestMicrosecond(double since2001)
{
    constexpr double kBound = 4'294'967'296.0;
    if (!std::isfinite(since2001) || std::fabs(since2001) > kBound)
        return std::nullopt;
    return std::llround(since2001 * 1e6);
}

/// The format's parts of a date, absent when no parts give exactly the same date back.
std::optional<DateParts> dateParts(const Date& date)
{
    const auto estimate = nearestMicrosecond(date.secondsSince1970 - kReferenceDateOffset);
    if (!estimate)
        return std::nullopt;
    // The subtraction above can round; the exact parts are within a microsecond of it.
    for (const int64_t total : {*estimate, *estimate - 1, *estimate + 1}) {
        const auto parts = partsOfMicroseconds(total);
        if (parts && dateFromParts(*parts) == date)
            return parts;
    }
    return std::nullopt;
}

/// A lone node as the library writes it in a binary file: the header, then the node's marker
/// and its bytes. The library hands some values out changed; their stored form tells the truth.
std::string binaryForm(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    plist_to_bin_free(bytes);
    return out;
}

constexpr size_t kLoneMarkerAt = 8;

/// The seconds since 2001 a date node holds. The library hands a date out cut toward zero to
/// the microsecond and without the sign of its fraction (-1.5 reads as -0.5, and a date
/// written as 183 µs past a second may read as 182), so the number is taken from the node's
/// binary form instead: the date's marker, then the date as a big-endian double.
std::optional<double> storedSeconds(plist_t dateNode)
{
    constexpr uint8_t kDateMarker = 0x33;
    const std::string bytes = binaryForm(dateNode);
    if (bytes.size() < kLoneMarkerAt + 1 + sizeof(double) || static_cast<uint8_t>(bytes[kLoneMarkerAt]) != kDateMarker)
        return std::nullopt;
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(double); ++i)
        bits = (bits << 8) | static_cast<uint8_t>(bytes[kLoneMarkerAt + 1 + i]);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Whether an integer node past the largest signed 64-bit number holds it as an unsigned number
/// (written as such, or read from text such as 18446744073709551615) rather than a negative
/// one: the library hands both out as the same 64 bits and tells them apart only by the
/// sixteen-byte form it writes the unsigned ones in.
bool holdsUnsignedPastSigned(plist_t integerNode)
{
    constexpr uint8_t kSixteenByteInteger = 0x14;
    const std::string bytes = binaryForm(integerNode);
    return bytes.size() > kLoneMarkerAt && static_cast<uint8_t>(bytes[kLoneMarkerAt]) == kSixteenByteInteger;
}

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
/// U+10FFFF). The encoder converts texts to UTF-16 and cuts them short at the first ill-formed
/// byte, so such a text would not come back unchanged.
bool isWellFormedUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

/// What keeps a text from being stored and read back unchanged, absent when nothing does.
std::optional<std::string> textFault(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return "the character U+0000";
    if (!isWellFormedUtf8(text))
        return "bytes that are not UTF-8";
    return std::nullopt;
}

std::string overlongText(std::string_view what)
{
    return std::string(what) + " longer than " + std::to_string(kLongestStoredText) + " bytes";
}

/// What keeps a text from being stored as it is, absent when nothing does; `what` names it.
std::optional<std::string> storedTextFault(std::string_view text, std::string_view what)
{
    if (text.size() > kLongestStoredText)
        return overlongText(what);
    if (auto fault = textFault(text))
        return std::string(what) + " holding " + *fault;
    return std::nullopt;
}

bool isOverlongText(const PropertyValue& value)
{
    const auto* text = value.getIf<std::string>();
    return text && text->size() > kLongestStoredText;
}

/// Whether an array or dictionary in `value`, at any depth, holds an over-long text or key.
bool holdsOverlongText(const PropertyValue& value)
{
    if (const auto* array = value.getIf<PropertyValue::Array>()) {
        return std::any_of(array->begin(), array->end(),
            [](const auto& element) { return isOverlongText(element) || holdsOverlongText(element); });
    }
    if (const auto* dict = value.getIf<PropertyValue::Dictionary>()) {
        return std::any_of(dict->begin(), dict->end(), [](const auto& entry) {
            return entry.first.size() > kLongestStoredText || isOverlongText(entry.second)
                || holdsOverlongText(entry.second);
        });
    }
    return false;
}

/// `value` without the over-long texts in its arrays and dictionaries and the entries under
/// over-long keys; `leftOut` grows by how many went.
PropertyValue withoutOverlongTexts(const PropertyValue& value, size_t& leftOut)
{
    if (const auto* array = value.getIf<PropertyValue::Array>()) {
        PropertyValue::Array kept;
        kept.reserve(array->size());
        for (const auto& element : *array) {
            if (isOverlongText(element))
                ++leftOut;
            else
                kept.push_back(withoutOverlongTexts(element, leftOut));
        }
        return PropertyValue(std::move(kept));
    }
    if (const auto* dict = value.getIf<PropertyValue::Dictionary>()) {
        PropertyValue::Dictionary kept;
        for (const auto& [key, entry] : *dict) {
            if (key.size() > kLongestStoredText || isOverlongText(entry))
                ++leftOut;
            else
                kept.emplace_hint(kept.end(), key, withoutOverlongTexts(entry, leftOut));
        }
        return PropertyValue(std::move(kept));
    }
    return value;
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
                if (auto fault = storedTextFault(v, "a text"))
                    return fault;
            } else if constexpr (std::is_same_v<T, Date>) {
                if (!dateParts(v))
                    return "a date the file cannot hold to the microsecond";
            } else if constexpr (std::is_same_v<T,
                                     PropertyValue::Array> || std::is_same_v<T, PropertyValue::Dictionary>) {
                if (depth > kDeepestPlistNesting)
                    return "nesting deeper than " + std::to_string(kDeepestPlistNesting) + " levels";
                for (const auto& entry : v) {
                    if constexpr (std::is_same_v<T, PropertyValue::Dictionary>) {
                        if (auto fault = storedTextFault(entry.first, "a key"))
                            return fault;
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

/// Decodes one node. A value this store cannot keep is left out with the entry it stands in
/// and told to `leftOut`; a node nested too deep refuses the whole file, leaving the reason in
/// `whyNot`.
class NodeDecoder {
public:
    NodeDecoder(bool nulTextsStandIn, PlistLeftOut& leftOut)
        : m_nulTextsStandIn(nulTextsStandIn)
        , m_leftOut(leftOut)
    {
    }

    /// Absent when the node was left out, or the file is refused (`refused`).
    std::optional<PropertyValue> decode(plist_t node, int depth);
    bool refused = false;
    std::string whyNot;

private:
    /// A key or an index on the way down to the node being read.
    using Step = std::variant<std::string_view, uint32_t>;

    std::optional<PropertyValue> decodeArray(plist_t node, int depth);
    std::optional<PropertyValue> decodeDictionary(plist_t node, int depth);
    std::optional<std::string> textFaultOf(std::string_view text) const;
    std::optional<PropertyValue> refuse(std::string reason)
    {
        refused = true;
        whyNot = std::move(reason);
        return std::nullopt;
    }
    std::optional<PropertyValue> leaveOut(std::string why);

    const bool m_nulTextsStandIn;
    PlistLeftOut& m_leftOut;
    std::vector<Step> m_path;
};

std::optional<std::string> NodeDecoder::textFaultOf(std::string_view text) const
{
    if (m_nulTextsStandIn && text == kNulTextStandIn)
        return "the character U+0000";
    return textFault(text);
}

std::optional<PropertyValue> NodeDecoder::leaveOut(std::string why)
{
    // Named only as far as the report names them: a file may hold millions.
    if (m_leftOut.named.size() < PlistLeftOut::kMostLeftOutNamed) {
        std::string where;
        for (const auto& step : m_path) {
            if (!where.empty())
                where += " / ";
            if (const auto* key = std::get_if<std::string_view>(&step))
                where += *key;
            else
                where += std::to_string(std::get<uint32_t>(step));
        }
        m_leftOut.add(std::move(where), std::move(why));
    } else {
        ++m_leftOut.count;
    }
    return std::nullopt;
}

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
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) && holdsUnsignedPastSigned(node))
            return leaveOut("an integer larger than " + std::to_string(std::numeric_limits<int64_t>::max()));
        return PropertyValue(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        if (std::isnan(d))
            return leaveOut("a real that is not a number");
        return PropertyValue(d);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        std::string text(s ? s : "", s ? length : 0);
        if (auto fault = textFaultOf(text))
            return leaveOut("a text with " + *fault);
        return PropertyValue(std::move(text));
    }
    case PLIST_DATE: {
        // Read to the microsecond, the precision dates are written with.
        const auto seconds = storedSeconds(node);
        const auto micro = seconds ? nearestMicrosecond(*seconds) : std::nullopt;
        const auto parts = micro ? partsOfMicroseconds(*micro) : std::nullopt;
        if (!parts)
            return leaveOut("a date outside what the file can hold");
        return PropertyValue(dateFromParts(*parts));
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
        return leaveOut("a kind of value user defaults do not have");
    }
}

std::optional<PropertyValue> NodeDecoder::decodeArray(plist_t node, int depth)
{
    if (depth > kDeepestPlistNesting)
        return refuse("it nests deeper than " + std::to_string(kDeepestPlistNesting) + " levels");
    PropertyValue::Array array;
    const uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        m_path.emplace_back(i);
        auto element = decode(plist_array_get_item(node, i), depth + 1);
        m_path.pop_back();
        if (refused)
            return std::nullopt;
        if (element)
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
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> keyOwner(key, &std::free);
        if (!item)
            break;
        const std::string_view name = key ? key : "";
        if (auto fault = textFaultOf(name)) {
            leaveOut("a key with " + *fault);
            continue;
        }
        m_path.emplace_back(name);
        auto entry = decode(item, depth + 1);
        m_path.pop_back();
        if (refused)
            break;
        if (entry)
            dict.insert_or_assign(std::string(name), std::move(*entry));
    }
    std::free(iter);
    if (refused)
        return std::nullopt;
    return PropertyValue(std::move(dict));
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

std::optional<std::string> plistFileFault(std::string_view bytes)
{
    if (bytes.size() > kLargestPlistFile)
        return "it is larger than " + std::to_string(kLargestPlistFile) + " bytes";
    return binaryPlistShapeFault(bytes, kBinaryPlistBounds);
}

void PlistLeftOut::add(std::string where, std::string why)
{
    if (named.size() < kMostLeftOutNamed)
        named.push_back(Value{std::move(where), std::move(why)});
    ++count;
}

std::string PlistLeftOut::describe() const
{
    std::string text = std::to_string(count) + (count == 1 ? " value" : " values")
        + " left out, as the store cannot keep " + (count == 1 ? "it" : "them") + ":";
    for (size_t i = 0; i < named.size(); ++i) {
        const auto& [where, why] = named[i];
        text += (i == 0 ? " " : ", ") + (where.empty() ? std::string("a root entry") : "\"" + where + "\"") + " (" + why
            + ")";
    }
    if (count > named.size())
        text += " and " + std::to_string(count - named.size()) + " more";
    return text;
}

std::optional<PropertyValue::Dictionary> decodePlist(std::string_view bytes, std::string* whyNot, PlistLeftOut* leftOut,
    const OwnsKey& ownsKey, std::string_view weighWithin)
{
    auto refuse = [whyNot](std::string reason) -> std::optional<PropertyValue::Dictionary> {
        if (whyNot)
            *whyNot = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty())
        return refuse("it is empty");
    if (auto fault = plistFileFault(bytes))
        return refuse(*fault);
    PlistLeftOut ignored;
    PlistLeftOut& left = leftOut ? *leftOut : ignored;
    // The library asserts on a key holding U+0000 and cuts such a text short, so those texts
    // reach it as a stand-in the decoder knows; an XML file's values past what the writer could
    // ever write back never reach it at all.
    const std::optional<std::string> readable = bytes.starts_with(bplist::kMagic)
        ? withNulTextsStandingIn(bytes)
        : withoutHeavyXmlEntries(
            bytes, XmlWeighing{kKeptSettingsBounds.mostReferences, kMostXmlReferences, ownsKey, weighWithin}, left);
    const std::string_view toRead = readable ? std::string_view(*readable) : bytes;
    plist_t raw = nullptr;
    plist_from_memory(toRead.data(), static_cast<uint32_t>(toRead.size()), &raw);
    if (!raw)
        return refuse("it is not a property list");
    PlistPtr node(raw);
    if (plist_get_node_type(raw) != PLIST_DICT)
        return refuse("its root is not a dictionary");
    NodeDecoder decoder(readable && bytes.starts_with(bplist::kMagic), left);
    auto value = decoder.decode(raw, 1);
    if (!value)
        return refuse(decoder.whyNot);
    return *value->getIf<PropertyValue::Dictionary>();
}

std::optional<std::string> unstorableReason(std::string_view key, const PropertyValue& value)
{
    if (auto fault = storedTextFault(key, "a key"))
        return fault;
    return unstorable(value, 2);
}

std::optional<PropertyValue> storableForm(
    std::string_view key, PropertyValue value, size_t* leftOut, std::string* whyNot)
{
    size_t count = 0;
    // Most values hold nothing to leave out and are kept without a copy.
    if (holdsOverlongText(value))
        value = withoutOverlongTexts(value, count);
    if (leftOut)
        *leftOut = count;
    if (auto reason = unstorableReason(key, value)) {
        if (whyNot)
            *whyNot = std::move(*reason);
        return std::nullopt;
    }
    return value;
}

} // namespace tovalin::platform
