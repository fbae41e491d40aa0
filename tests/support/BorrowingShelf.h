#pragma once

#include "statusbar/IconShelfSeam.h"
#include "statusbar/StatusBarController.h"

#include <optional>

namespace tovalin::testing {

/// A shelf without a panel for the bar's own tests: it opens and closes exactly as far as the
/// bar can see, borrowing the bar when it opens and handing it back when it closes.
class BorrowingShelf : public IconShelfSeam {
public:
    bool active() const override { return m_active; }
    void show(std::optional<MenuBarAccessTier>) override
    {
        if (StatusBarController::shared().beginIconBarAccess())
            m_active = true;
    }
    void close() override
    {
        if (!m_active)
            return;
        m_active = false;
        StatusBarController::shared().endIconBarAccess();
    }

private:
    bool m_active = false;
};

} // namespace tovalin::testing
