#pragma once

#include "platform/sim/ScenarioOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim {

class SimulatedStatusBarButton;

/// Characters (Unicode code points) in UTF-8 text.
size_t characterCount(std::string_view utf8);
/// Approximate width of text in the system font at `fontSize` points.
double textWidth(std::string_view utf8, double fontSize, const ScenarioOptions& options);
/// Width of an application's menu titles (without the system menu).
double menusWidth(const std::vector<std::string>& titles, const ScenarioOptions& options);
/// Width of a variable-length item showing this button's image and title.
double variableItemWidth(const SimulatedStatusBarButton& button, const ScenarioOptions& options);

} // namespace tovalin::sim
