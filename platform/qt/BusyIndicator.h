#pragma once

#include <QTimer>
#include <QWidget>

namespace tovalin::qt {

/// The platform's indeterminate progress indicator in the small control size: a 16-pixel wheel of
/// spokes in the text colour, the brightest one stepping round while it shows. It says "working"
/// without a value, where a full-width bar would read as done. Its object name, "BusyIndicator",
/// finds it.
class BusyIndicator final : public QWidget {
public:
    static constexpr int size = 16;

    explicit BusyIndicator(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(size, size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_turn;
    int m_lead = 0;
};

} // namespace tovalin::qt
