#pragma once

#include <memory>

namespace tovalin::platform {

/// Lets a callback find out whether its owner still exists. The owner holds a `Liveness`
/// field; callbacks capture `token()` and test `alive()` before touching the owner.
class Liveness {
public:
    class Token {
    public:
        Token() = default;
        bool alive() const { return !m_flag.expired(); }

    private:
        friend class Liveness;
        explicit Token(std::weak_ptr<const bool> flag)
            : m_flag(std::move(flag))
        {
        }
        std::weak_ptr<const bool> m_flag;
    };

    Liveness() = default;
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    Token token() const { return Token(m_flag); }

private:
    std::shared_ptr<const bool> m_flag = std::make_shared<const bool>(true);
};

} // namespace tovalin::platform
