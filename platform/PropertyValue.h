#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tovalin::platform {

/// A date as seconds since 1970-01-01 UTC.
struct Date {
    double secondsSince1970 = 0.0;
    bool operator==(const Date&) const = default;
};

struct Data {
    std::vector<uint8_t> bytes;
    bool operator==(const Data&) const = default;
};

/// One value of the user defaults, as a property list holds it. Integers, reals and booleans
/// stay distinct kinds so "is an integer" checks mean something.
class PropertyValue {
public:
    using Array = std::vector<PropertyValue>;
    using Dictionary = std::map<std::string, PropertyValue, std::less<>>;
    using Storage = std::variant<bool, int64_t, double, std::string, Date, Data, Array, Dictionary>;

    PropertyValue()
        : m_storage(false)
    {
    }
    PropertyValue(bool v)
        : m_storage(v)
    {
    }
    PropertyValue(int v)
        : m_storage(int64_t{v})
    {
    }
    PropertyValue(int64_t v)
        : m_storage(v)
    {
    }
    PropertyValue(double v)
        : m_storage(v)
    {
    }
    PropertyValue(const char* v)
        : m_storage(std::string(v))
    {
    }
    PropertyValue(std::string v)
        : m_storage(std::move(v))
    {
    }
    PropertyValue(Date v)
        : m_storage(v)
    {
    }
    PropertyValue(Data v)
        : m_storage(std::move(v))
    {
    }
    PropertyValue(Array v)
        : m_storage(std::move(v))
    {
    }
    PropertyValue(Dictionary v)
        : m_storage(std::move(v))
    {
    }

    static PropertyValue stringArray(const std::vector<std::string>& strings)
    {
        Array array;
        array.reserve(strings.size());
        for (const auto& s : strings)
            array.emplace_back(s);
        return PropertyValue(std::move(array));
    }

    template <class T> bool is() const { return std::holds_alternative<T>(m_storage); }
    template <class T> const T* getIf() const { return std::get_if<T>(&m_storage); }
    const Storage& storage() const { return m_storage; }

    bool operator==(const PropertyValue& other) const { return m_storage == other.m_storage; }

private:
    Storage m_storage;
};

/// Short name of the value's kind, for log lines about wrong types.
const char* kindName(const PropertyValue& value);

} // namespace tovalin::platform
