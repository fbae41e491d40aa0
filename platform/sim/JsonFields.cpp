#include "platform/sim/JsonFields.h"

#include <algorithm>
#include <stdexcept>

namespace tovalin::sim::json_fields {

using nlohmann::json;

void fail(const std::string& path, const std::string& what)
{
    throw std::runtime_error("scenario: " + path + ": " + what);
}

const json* member(const json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double number(const json& value, const std::string& path)
{
    if (!value.is_number())
        fail(path, "expected a number");
    return value.get<double>();
}

double nonNegative(const json& value, const std::string& path)
{
    const double d = number(value, path);
    if (d < 0)
        fail(path, "must not be negative");
    return d;
}

int integer(const json& value, const std::string& path)
{
    if (!value.is_number_integer())
        fail(path, "expected a whole number");
    return value.get<int>();
}

bool boolean(const json& value, const std::string& path)
{
    if (!value.is_boolean())
        fail(path, "expected true or false");
    return value.get<bool>();
}

std::string text(const json& value, const std::string& path)
{
    if (!value.is_string())
        fail(path, "expected a string");
    return value.get<std::string>();
}

std::vector<std::string> strings(const json& value, const std::string& path)
{
    if (!value.is_array())
        fail(path, "expected a list of strings");
    std::vector<std::string> out;
    for (size_t i = 0; i < value.size(); ++i)
        out.push_back(text(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

void onlyKeys(const json& object, const std::string& path, std::initializer_list<std::string_view> known)
{
    if (!object.is_object())
        fail(path, "expected an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            fail(path + "." + it.key(), "unknown field");
    }
}

} // namespace tovalin::sim::json_fields
