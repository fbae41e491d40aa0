/*
 * Turns stored property values into typed results and tells observers about changes to one key.
 * Scalar, list and whole-dictionary reads fetch the value once through the virtual `object()`,
 * test its kind, and answer through `found` or, when it is absent or of another kind, `missing`.
 * The string and number maps go through `readDictionaryOf`, which judges entry by entry.
 * `boolValue` reports no status and gives a fallback instead.
 */
#include "platform/UserDefaults.h"

namespace tovalin::platform {

const char* kindName(const PropertyValue& value)
{
    static constexpr const char* names[] = {"bool", "integer", "real", "string", "date", "data", "array", "dictionary"};
    // The storage's index picks the name, so the list must follow the order of its alternatives.
    return names[value.storage().index()];
}

Subscription UserDefaults::observe(std::string_view key, std::function<void()> observer)
{
    // One signal carries the changes of all keys, so the slot filters by name. It owns a copy of
    // the key because the caller's view may not outlive the subscription.
    return m_changed.connect([key = std::string(key), observer = std::move(observer)](const std::string& changed) {
        if (changed == key)
            observer();
    });
}

namespace {

template <class T> DefaultsRead<T> found(T value)
{
    return DefaultsRead<T>{DefaultsRead<T>::Status::ok, std::move(value)};
}

template <class T> DefaultsRead<T> missing(const std::optional<PropertyValue>& raw)
{
    DefaultsRead<T> read;
    // Callers also come here with a value whose kind did not fit; `value` then stays
    // default-constructed.
    read.status = raw ? DefaultsRead<T>::Status::wrongType : DefaultsRead<T>::Status::absent;
    return read;
}

std::optional<double> asNumber(const PropertyValue& value)
{
    // Integers beyond 2^53 may lose their last digits as a double.
    if (auto i = value.getIf<int64_t>())
        return static_cast<double>(*i);
    if (auto d = value.getIf<double>())
        return *d;
    return std::nullopt;
}

template <class V, class Convert>
DictionaryRead<V> readDictionaryOf(const std::optional<PropertyValue>& raw, Convert convert)
{
    DictionaryRead<V> read;
    const auto* dict = raw ? raw->getIf<PropertyValue::Dictionary>() : nullptr;
    if (!dict) {
        read.status = raw ? DictionaryRead<V>::Status::wrongType : DictionaryRead<V>::Status::absent;
        return read;
    }
    read.status = DictionaryRead<V>::Status::ok;
    // A bad entry costs only itself: {a: 1, b: "x"} read as numbers gives {a: 1.0}, lists b as
    // skipped and stays ok.
    for (const auto& [key, entry] : *dict) {
        if (auto converted = convert(entry))
            read.value.emplace(key, std::move(*converted));
        else
            read.skippedKeys.push_back(key);
    }
    return read;
}

} // namespace

DefaultsRead<bool> UserDefaults::readBool(std::string_view key) const
{
    auto raw = object(key);
    if (raw)
        if (auto b = raw->getIf<bool>())
            return found(*b);
    return missing<bool>(raw);
}

bool UserDefaults::boolValue(std::string_view key, bool fallback) const
{
    auto raw = object(key);
    if (!raw)
        return fallback;
    if (auto b = raw->getIf<bool>())
        return *b;
    // A stored integer 1 is true here, while `readBool` reports it as the wrong type.
    if (auto n = asNumber(*raw))
        return *n != 0.0;
    return fallback;
}

DefaultsRead<int64_t> UserDefaults::readInteger(std::string_view key) const
{
    auto raw = object(key);
    if (raw)
        if (auto i = raw->getIf<int64_t>())
            return found(*i);
    return missing<int64_t>(raw);
}

DefaultsRead<double> UserDefaults::readNumber(std::string_view key) const
{
    auto raw = object(key);
    if (raw)
        if (auto n = asNumber(*raw))
            return found(*n);
    return missing<double>(raw);
}

DefaultsRead<std::string> UserDefaults::readString(std::string_view key) const
{
    auto raw = object(key);
    if (raw)
        if (auto s = raw->getIf<std::string>())
            return found(*s);
    return missing<std::string>(raw);
}

DefaultsRead<std::vector<std::string>> UserDefaults::readStringList(std::string_view key) const
{
    auto raw = object(key);
    if (raw) {
        if (auto array = raw->getIf<PropertyValue::Array>()) {
            std::vector<std::string> strings;
            strings.reserve(array->size());
            for (const auto& element : *array) {
                auto s = element.getIf<std::string>();
                // For ["a", 3] the strings gathered so far are dropped and the status is
                // wrongType; an empty array passes as an empty list.
                if (!s)
                    return missing<std::vector<std::string>>(raw);
                strings.push_back(*s);
            }
            return found(std::move(strings));
        }
    }
    return missing<std::vector<std::string>>(raw);
}

DictionaryRead<std::string> UserDefaults::readStringMap(std::string_view key) const
{
    return readDictionaryOf<std::string>(object(key), [](const PropertyValue& v) -> std::optional<std::string> {
        if (auto s = v.getIf<std::string>())
            return *s;
        return std::nullopt;
    });
}

DictionaryRead<double> UserDefaults::readNumberMap(std::string_view key) const
{
    // A bool entry is no number to `asNumber`, so its key lands in `skippedKeys`.
    return readDictionaryOf<double>(object(key), asNumber);
}

DefaultsRead<PropertyValue::Dictionary> UserDefaults::readDictionary(std::string_view key) const
{
    auto raw = object(key);
    if (raw)
        if (auto d = raw->getIf<PropertyValue::Dictionary>())
            return found(*d);
    return missing<PropertyValue::Dictionary>(raw);
}

} // namespace tovalin::platform
