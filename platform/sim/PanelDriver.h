#pragma once

#include "platform/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovalin::sim {

/// Reads and works this program's visible windows and panels as a person would: what each shows,
/// pressing a control by its text, typing into the focused field, keys. The console and tests
/// use it; the window host that shows the views implements it.
class PanelDriver {
public:
    /// One visible window or panel, front to back.
    struct WindowReport {
        /// The title, or the kind ("panel", "window") when it has none.
        std::string name;
        /// Global coordinates (y up), as the window's frame.
        platform::Rect frame;
        bool isKey = false;
        /// The texts it shows, in reading order; controls as "[text]" (a selected one "[text ✓]", a
        /// switch "[name: on]"), fields as "[field name: text]".
        std::vector<std::string> texts;
    };

    virtual ~PanelDriver() = default;
    virtual std::vector<WindowReport> windows() const = 0;
    /// Presses the first enabled control showing `text` (or named so for Accessibility), the
    /// frontmost window first; a titled window's close box is "Close"; a text field named so (or
    /// with that placeholder) takes the keyboard focus. False when none shows it.
    virtual bool press(std::string_view text) = 0;
    /// Types into the focused field of the key window; false when there is none.
    virtual bool type(std::string_view text) = 0;
};

} // namespace tovalin::sim
