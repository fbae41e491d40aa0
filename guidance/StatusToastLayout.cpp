/*
 * Sizes a panel from its text: 400 by 16.2 is capped and rounded to 312 by 17, giving 340 by 35.
 */
#include "guidance/StatusToastLayout.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

platform::Size StatusToastLayout::panelSize(platform::Size textSize)
{
    const double width = std::ceil(std::min(textSize.width, maxTextWidth));
    return platform::Size{width + 2 * insetX, std::ceil(textSize.height) + 2 * insetY};
}

} // namespace tovalin
