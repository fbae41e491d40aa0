#pragma once

#include "platform/Signal.h"

#include <utility>

namespace tovalin::platform {

/// An observable property: observers of `willChange` are told before the new value is stored
/// (they receive it), observers of `didChange` after. Every set notifies, also an equal value,
/// which is what the system's observable objects do.
template <class T> class Published {
public:
    Published() = default;
    explicit Published(T initial)
        : m_value(std::move(initial))
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return m_value; }
    const T& operator*() const { return m_value; }
    const T* operator->() const { return &m_value; }

    void set(T value)
    {
        m_willChange.emit(value);
        m_value = std::move(value);
        m_didChange.emit(m_value);
    }

    /// Sets only when the value differs; returns whether it did.
    bool setIfChanged(const T& value)
    {
        if (m_value == value)
            return false;
        set(value);
        return true;
    }

    /// Observing changes nothing, so read-only holders may observe too.
    [[nodiscard]] Subscription onWillChange(std::function<void(const T& newValue)> slot) const
    {
        return m_willChange.connect(std::move(slot));
    }
    [[nodiscard]] Subscription onDidChange(std::function<void(const T& value)> slot) const
    {
        return m_didChange.connect(std::move(slot));
    }

private:
    T m_value{};
    mutable Signal<const T&> m_willChange;
    mutable Signal<const T&> m_didChange;
};

} // namespace tovalin::platform
