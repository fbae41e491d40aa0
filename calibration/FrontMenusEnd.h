#pragma once

#include <optional>

namespace tovalin {

/// Where the front application's menus end on the arrow's screen (global x), and how it was
/// found: from its menu bar through Accessibility; else, for an application whose menu bar was
/// read on this screen before in this run, from that reading; with no application owning the bar,
/// from the system menu's end as a reading of any application's menu bar listed it; else from the
/// divider's position (the divider stands at the menus' end only while nothing crosses them), or
/// from where it told their end before when that lies further left.
struct FrontMenusEnd {
    enum class Source { accessibility, remembered, systemMenu, divider, dividerEarlier };
    double x = 0;
    Source source = Source::divider;
    /// The menus' own end, not where an own item happens to stand.
    bool read() const
    {
        return source == Source::accessibility || source == Source::remembered || source == Source::systemMenu;
    }
    /// Read through Accessibility just now, not remembered from an earlier reading.
    bool readNow() const { return source == Source::accessibility; }
    /// Read now: the longest fold beside them from where the fold separator stood at the reading;
    /// absent otherwise.
    std::optional<double> foldRoom;
};

} // namespace tovalin
