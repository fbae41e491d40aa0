#pragma once

#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/QtWindowSystem.h"
#include "program/AppViews.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <string>

namespace tovalin::testing {

/// The window fixture with the Qt host: every window's view is a real widget (offscreen), and
/// the program's views are installed.
class QtFixture : public BasicWindowFixture<qt::QtWindowSystem> {
protected:
    QtFixture() { installAppViews(env); }

    /// Lets Qt deliver what is queued (posted events, zero-time timers).
    static void processEvents() { QCoreApplication::processEvents(); }

    /// The shown button under `root` whose accessible name is `name`, as a user (or the console)
    /// finds it; null when there is none.
    static QAbstractButton* shownButton(QWidget& root, const std::string& name)
    {
        for (auto* candidate : root.findChildren<QAbstractButton*>()) {
            if (candidate->accessibleName().toStdString() == name && candidate->isVisibleTo(&root))
                return candidate;
        }
        return nullptr;
    }
};

} // namespace tovalin::testing
