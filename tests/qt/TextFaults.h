#pragma once

#include "tests/qt/CutOffTexts.h"
#include "tests/qt/ParagraphMargins.h"
#include "tests/qt/TextWidows.h"

#include <string>
#include <vector>

namespace tovalin::testing {

/// What a person would find wrong with the texts shown under `root`, each named by its fault:
/// cut off, a widow on its last line, or lines away from the leading margin. Empty when every
/// text reads whole and in place.
inline std::vector<std::string> textFaults(const QWidget& root)
{
    std::vector<std::string> faults;
    for (auto& text : cutOffTexts(root))
        faults.push_back("cut off: " + text);
    for (auto& text : textWidows(root))
        faults.push_back("widow: " + text);
    for (auto& text : offMarginTexts(root))
        faults.push_back("off the margin: " + text);
    return faults;
}

} // namespace tovalin::testing
