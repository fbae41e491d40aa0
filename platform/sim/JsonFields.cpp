/*
 * Turns parsed JSON values into checked C++ values, throwing an error that names the field's path
 * when one does not fit. The number readers build on each other: nonNegative() calls number(),
 * which calls finiteNumber(), each adding one condition. Callers extend the path as they descend,
 * so the message points at the exact element.
 */
#include "platform/sim/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovalin::sim::json_fields {

using nlohmann::json;

void fail(const std::string& path, const std::string& what)
{
    throw ScenarioError("scenario: " + path + ": " + what);
}

// The pointer refers into `object` and lasts no longer than it. A key holding JSON null counts as
// present, so a reader gets to refuse it.
const json* member(const json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double finiteNumber(const json& value, const std::string& path)
{
    if (!value.is_number())
        fail(path, "expected a number");
    const double d = value.get<double>();
    if (!std::isfinite(d))
        fail(path, "must be a finite number");
    return d;
}

double number(const json& value, const std::string& path)
{
    const double d = finiteNumber(value, path);
    if (std::fabs(d) > kLargestQuantity)
        fail(path, "must lie in -10000000…10000000");
    return d;
}

double nonNegative(const json& value, const std::string& path)
{
    const double d = number(value, path);
    if (d < 0)
        fail(path, "must not be negative");
    return d;
}

// A number written with a fraction, such as 3.0, is stored as floating point and refused.
int integer(const json& value, const std::string& path, int lowest, int highest)
{
    if (!value.is_number_integer())
        fail(path, "expected a whole number");
    bool inRange = false;
    // Values stored unsigned are compared unsigned: 18446744073709551615 read as int64 would
    // become -1 and could pass. The sign tests on the bounds come first because casting a negative
    // bound to uint64 would make it huge.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        inRange = highest >= 0 && v <= static_cast<std::uint64_t>(highest)
            && (lowest <= 0 || v >= static_cast<std::uint64_t>(lowest));
    } else {
        const auto v = value.get<std::int64_t>();
        inRange = v >= lowest && v <= highest;
    }
    if (!inRange)
        fail(path, "must lie in " + std::to_string(lowest) + "…" + std::to_string(highest));
    return static_cast<int>(value.get<std::int64_t>());
}

std::uint64_t count(const json& value, const std::string& path)
{
    if (!value.is_number_unsigned())
        fail(path, "expected a whole number, 0 or more");
    if (value.get<std::uint64_t>() > kLargestCount)
        fail(path, "must lie in 0…" + std::to_string(kLargestCount));
    return value.get<std::uint64_t>();
}

json parseDocument(std::string_view text, const std::string& name)
{
    // Depth counts from 0 at the outermost value, so 32 levels pass and the 33rd, at depth 32,
    // throws before its contents are read. That exception is no json::exception, so it passes the
    // catch below with its own message.
    const json::parser_callback_t limitDepth = [&name](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
            && depth >= kDeepestNesting)
            throw std::runtime_error(
                "scenario: " + name + " nests deeper than " + std::to_string(kDeepestNesting) + " levels");
        return true;
    };
    try {
        return json::parse(text, limitDepth);
    } catch (const json::exception& e) {
        throw std::runtime_error("scenario: " + name + " is not valid JSON: " + e.what());
    }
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
    // The index goes into the path, so a bad third element of "a.b" is reported as "a.b[2]".
    for (size_t i = 0; i < value.size(); ++i)
        out.push_back(text(value[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

// Names are compared exactly, including case. Missing fields are not reported here.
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
