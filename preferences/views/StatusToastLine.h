#pragma once

#include "platform/Signal.h"

#include <QWidget>

class QLabel;

namespace tovalin {

/// The status toast at the foot of the preferences page, a transient line shown while the
/// toast belongs to the window (it was raised while the window was key); it fades with the
/// toast, announces itself to Accessibility and takes no focus. Hidden, it takes no room.
class StatusToastLine final : public QWidget {
public:
    explicit StatusToastLine(QWidget* parent = nullptr);

    QLabel& message() const { return *m_message; }

private:
    QLabel* m_message;
    platform::Subscription m_following;
};

} // namespace tovalin
