#pragma once

#include "platform/qt/QtWindowSystem.h"
#include "program/AppViews.h"
#include "tests/support/WindowFixture.h"

#include <QCoreApplication>

namespace tovalin::testing {

/// The window fixture with the Qt host: every window's view is a real widget (offscreen), and
/// the program's views are installed.
class QtFixture : public BasicWindowFixture<qt::QtWindowSystem> {
protected:
    QtFixture() { installAppViews(env); }

    /// Lets Qt deliver what is queued (posted events, zero-time timers).
    static void processEvents() { QCoreApplication::processEvents(); }
};

} // namespace tovalin::testing
