#pragma once

#include "app/Environment.h"

namespace tovalin {

/// What the bar asks of the first-launch coach and the placement guide when the screens change:
/// move their panels back to their anchors. They implement this and install themselves in the
/// environment (`env.install<BarChromeSeam>(guidance)`); until then this do-nothing default
/// stands in. Main thread.
class BarChromeSeam {
public:
    explicit BarChromeSeam(Environment&) { }
    virtual ~BarChromeSeam() = default;
    BarChromeSeam(const BarChromeSeam&) = delete;
    BarChromeSeam& operator=(const BarChromeSeam&) = delete;

    /// The installed guidance, or the default.
    static BarChromeSeam& shared() { return Environment::current().shared<BarChromeSeam>(); }

    /// The coach measures its anchor button again and moves its panel when it is shown.
    virtual void captureCoachAnchorAndReposition() { }
    /// The placement guide moves its panels to where their anchor now is.
    virtual void repositionPlacementGuide() { }

protected:
    BarChromeSeam() = default;
};

} // namespace tovalin
