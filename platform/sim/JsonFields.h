#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim::json_fields {

/// Strict readers for scenario files: a value of the wrong kind or an unknown key throws
/// std::runtime_error naming the field's path, so a typo never passes silently.
[[noreturn]] void fail(const std::string& path, const std::string& what);
const nlohmann::json* member(const nlohmann::json& object, const char* key);
double number(const nlohmann::json& value, const std::string& path);
double nonNegative(const nlohmann::json& value, const std::string& path);
int integer(const nlohmann::json& value, const std::string& path);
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
