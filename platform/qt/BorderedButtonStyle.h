#pragma once

class QPushButton;

namespace tovalin::qt {

/// The platform's bordered button: the style's own bezel, wide enough to keep its title
/// `borderedTitleInset` points clear of either side (a style's own margin can leave a long title
/// almost touching its border). The width follows every later change of title or font.
void applyBorderedStyle(QPushButton& button);

/// The room kept between a bordered button's title and either side of its bezel.
inline constexpr int borderedTitleInset = 10;

} // namespace tovalin::qt
