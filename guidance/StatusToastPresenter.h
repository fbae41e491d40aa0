#pragma once

#include "platform/Liveness.h"
#include "platform/Published.h"
#include "platform/Signal.h"
#include "platform/Window.h"
#include "platform/WorkItem.h"

#include <memory>
#include <optional>
#include <string>

namespace tovalin {

class Environment;

/// Shows the inventory's status toast where the user acted: while the preferences window is
/// key, as a line at the foot of its page (the window's view shows it); otherwise in a small
/// panel under the arrow that takes no focus, lets clicks through and makes way for the
/// program's other panels there (`UnderArrowPanels`). When the inventory clears the toast it
/// fades out, at once with reduce motion. The views announce it to Accessibility. A toast whose
/// text the notice under the arrow says already stands aside for its life: one text is never on
/// screen twice. Made when the program starts; main thread.
class StatusToastPresenter {
public:
    enum class Place {
        preferencesWindow,
        underArrow,
        /// Nowhere of its own: the notice under the arrow shows the same text.
        inNotice,
    };
    /// The toast on screen.
    struct Toast {
        std::string text;
        Place place = Place::underArrow;
        /// Once the inventory cleared the text: the seconds it takes to fade out.
        std::optional<double> fadeSeconds;

        bool operator==(const Toast&) const = default;
    };

    explicit StatusToastPresenter(Environment& env);
    StatusToastPresenter(const StatusToastPresenter&) = delete;
    StatusToastPresenter& operator=(const StatusToastPresenter&) = delete;
    ~StatusToastPresenter();

    static StatusToastPresenter& shared();

    /// Absent while no toast is on screen.
    const std::optional<Toast>& toast() const { return m_toast.get(); }
    /// After each change of `toast()`.
    [[nodiscard]] platform::Subscription onToastChange(std::function<void(const std::optional<Toast>&)> slot) const
    {
        return m_toast.onDidChange(std::move(slot));
    }
    /// The panel under the arrow; absent until the first toast shown there.
    std::shared_ptr<platform::Window> panel() const { return m_panel; }

private:
    void follow(const std::optional<std::string>& text);
    void present(std::string text);
    /// The notice under the arrow shows `text` now.
    bool noticeSays(const std::string& text) const;
    void showPanel();
    /// Under the arrow, moved down past the program's other panels there; false with neither an
    /// arrow nor a screen to place it by.
    bool place();
    /// Orders the panel out, and the notices under the arrow close up.
    void hidePanel();
    void remove();

    Environment& m_env;
    platform::Published<std::optional<Toast>> m_toast;
    std::shared_ptr<platform::Window> m_panel;
    platform::WorkSlot m_fadeWork;
    platform::Subscription m_following;
    platform::Subscription m_makingWay;
    platform::Liveness m_liveness;
};

} // namespace tovalin
