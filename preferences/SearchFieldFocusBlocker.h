#pragma once

#include "platform/Liveness.h"
#include "platform/Signal.h"

#include <functional>
#include <vector>

namespace tovalin {

namespace platform {
class MainQueue;
class Window;
} // namespace platform

/// Keeps the search field from taking the keyboard focus by itself when its window opens or
/// becomes key: for a moment after the box is attached to a window, and after that window
/// becomes key, any text field holding the focus loses it; then the box stops interfering, so a
/// field the user clicks into keeps its focus. Closing the window arms it again. The host puts
/// it behind the field and says how to take text focus away. Main thread.
class SearchFieldFocusBlocker {
public:
    /// Seconds after becoming key at which the last clear runs and suppression ends.
    static constexpr double disarmDelay = 0.2;

    /// `clearTextFocus` takes the focus from a text field of the box's window, if one holds it,
    /// and leaves any other control's focus alone.
    SearchFieldFocusBlocker(platform::MainQueue& mainQueue, std::function<void()> clearTextFocus);
    ~SearchFieldFocusBlocker();
    SearchFieldFocusBlocker(const SearchFieldFocusBlocker&) = delete;
    SearchFieldFocusBlocker& operator=(const SearchFieldFocusBlocker&) = delete;

    /// The box was put into `window`; only the first window is followed.
    void attach(platform::Window& window);
    bool suppressesAutomaticFocus() const { return m_suppressAutomaticFocus; }

private:
    void clearSoon(bool disarm);

    platform::MainQueue& m_mainQueue;
    std::function<void()> m_clearTextFocus;
    bool m_attached = false;
    bool m_suppressAutomaticFocus = true;
    std::vector<platform::Subscription> m_observers;
    platform::Liveness m_liveness;
};

} // namespace tovalin
