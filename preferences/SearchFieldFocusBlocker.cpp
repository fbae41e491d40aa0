#include "preferences/SearchFieldFocusBlocker.h"

#include "platform/MainQueue.h"
#include "platform/Window.h"

#include <utility>

namespace tovalin {

SearchFieldFocusBlocker::SearchFieldFocusBlocker(platform::MainQueue& mainQueue, std::function<void()> clearTextFocus)
    : m_mainQueue(mainQueue)
    , m_clearTextFocus(std::move(clearTextFocus))
{
}

SearchFieldFocusBlocker::~SearchFieldFocusBlocker() = default;

void SearchFieldFocusBlocker::attach(platform::Window& window)
{
    if (m_attached)
        return;
    m_attached = true;
    m_observers.push_back(window.onDidBecomeKey([this, token = m_liveness.token()] {
        if (token.alive())
            clearSoon(true);
    }));
    m_observers.push_back(window.onWillClose([this] { m_suppressAutomaticFocus = true; }));
    clearSoon(window.isKeyWindow());
}

void SearchFieldFocusBlocker::clearSoon(bool disarm)
{
    if (!m_suppressAutomaticFocus)
        return;
    m_mainQueue.async([this, token = m_liveness.token()] {
        if (token.alive())
            m_clearTextFocus();
    });
    if (!disarm)
        return;
    // The platform may hand the focus over a little after the window became key; the last clear
    // waits for that, then the user's own clicks count.
    m_mainQueue.asyncAfter(disarmDelay, [this, token = m_liveness.token()] {
        if (!token.alive() || !m_suppressAutomaticFocus)
            return;
        m_clearTextFocus();
        m_suppressAutomaticFocus = false;
    });
}

} // namespace tovalin
