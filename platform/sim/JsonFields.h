#pragma once

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim::json_fields {

/// Strict readers for scenario files: a value of the wrong kind or an unknown key throws
/// ScenarioError naming the field's path, so a typo never passes silently. Every number is
/// range-checked before it is converted, so no file can overflow a conversion.
/// An error that already says where in the scenario it is ("scenario: <path>: what").
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& path, const std::string& what);
const nlohmann::json* member(const nlohmann::json& object, const char* key);
/// The largest magnitude of a length, position or time: far beyond any screen or scenario, small
/// enough that sums of many stay exact and fit every integer the desktop converts them to.
constexpr double kLargestQuantity = 1e7;
/// A length, position or time within ±kLargestQuantity.
double number(const nlohmann::json& value, const std::string& path);
double nonNegative(const nlohmann::json& value, const std::string& path);
/// Any finite number (stored values such as dates).
double finiteNumber(const nlohmann::json& value, const std::string& path);
int integer(const nlohmann::json& value, const std::string& path, int lowest = INT_MIN, int highest = INT_MAX);
/// Counts stay exact as doubles.
constexpr std::uint64_t kLargestCount = std::uint64_t{1} << 53;
/// A whole number in 0…kLargestCount (byte counts).
std::uint64_t count(const nlohmann::json& value, const std::string& path);
/// Parses a scenario document, refusing nesting deeper than any scenario needs before it can
/// exhaust the stack of whatever walks the tree.
nlohmann::json parseDocument(std::string_view text, const std::string& name);
constexpr int kDeepestNesting = 32;
bool boolean(const nlohmann::json& value, const std::string& path);
std::string text(const nlohmann::json& value, const std::string& path);
std::vector<std::string> strings(const nlohmann::json& value, const std::string& path);
void onlyKeys(const nlohmann::json& object, const std::string& path, std::initializer_list<std::string_view> known);

/// Reads `object[key]` into `target` when present.
template <class T, class Read>
void read(const nlohmann::json& object, const char* key, const std::string& path, T& target, Read reader)
{
    if (const nlohmann::json* v = member(object, key))
        target = reader(*v, path + "." + key);
}

} // namespace tovalin::sim::json_fields
