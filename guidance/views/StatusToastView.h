#pragma once

#include "platform/Signal.h"

#include <QWidget>

class QLabel;

namespace tovalin {

class StatusToastPresenter;
class ViewMakers;

/// The status toast under the arrow: its text on the dark heads-up material of the notices,
/// centred, wrapping when long. Made afresh for every toast; it takes no focus, announces itself
/// when it comes on screen and fades when the presenter says so.
class StatusToastView final : public QWidget {
public:
    explicit StatusToastView(StatusToastPresenter& presenter, QWidget* parent = nullptr);

    /// Makes the presenter's panel host this view.
    static void install(ViewMakers& makers);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_message;
    platform::Subscription m_fade;
};

} // namespace tovalin
