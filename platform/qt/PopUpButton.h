#pragma once

#include <QPushButton>

namespace tovalin::qt {

/// The platform's pop-up button: a bordered button showing the chosen entry of its menu, with
/// the up-and-down chevrons at its trailing end in a room of their own, so a long entry never
/// runs into them. A click opens the menu (`setMenu`).
class PopUpButton final : public QPushButton {
public:
    explicit PopUpButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// Where the title and the chevrons are drawn, inside the button.
    QRect titleRect() const;
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovalin::qt
