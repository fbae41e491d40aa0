#pragma once

#include <QAbstractButton>

namespace tovalin::qt {

/// The platform's switch-style toggle: a rounded track with a round white knob, on to the right
/// over the accent colour. It is a checkable button, so a click, Space while it has the focus,
/// and Accessibility's press and toggle actions all turn it over; Accessibility sees a checkable
/// control with its on/off state. Its accessible name says what it switches.
class SwitchControl final : public QAbstractButton {
public:
    explicit SwitchControl(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace tovalin::qt
