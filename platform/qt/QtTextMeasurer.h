#pragma once

#include "platform/TextMeasurer.h"

#include <QFont>

namespace tovalin::qt {

/// Measures with the real font the views draw with (one point is one pixel on the simulated
/// screens). Needs a running Qt GUI application.
class QtTextMeasurer final : public platform::TextMeasurer {
public:
    platform::Size measure(
        std::string_view utf8, const platform::TextStyle& style, std::optional<double> maxWidth) const override;

    /// The application font at the style's size and weight.
    static QFont font(const platform::TextStyle& style);
};

} // namespace tovalin::qt
