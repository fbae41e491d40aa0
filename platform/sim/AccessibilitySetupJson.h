#pragma once

#include "platform/sim/AccessibilitySetup.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tovalin::sim {

/// Reads an item's "accessibility" object; throws `std::runtime_error` naming the offending field.
ItemAccessibilitySetup itemAccessibilityFromJson(const nlohmann::json& object, const std::string& path);
/// Reads an application's "accessibility" object the same way.
AppAccessibilitySetup appAccessibilityFromJson(const nlohmann::json& object, const std::string& path);

} // namespace tovalin::sim
