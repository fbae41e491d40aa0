#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tovalin {

class RepairNoticePanel;
class ViewMakers;

/// The notice under the arrow: the centred text on the dark heads-up material and, when the
/// notice has one, a button below it that starts the own-order repair. Its size hint is what the
/// text needs at its width; the panel sets the height. Made afresh for every notice. Every control
/// carries its text as its accessible name.
class RepairNoticeView final : public QWidget {
public:
    explicit RepairNoticeView(RepairNoticePanel& panel, QWidget* parent = nullptr);

    /// Makes the notice panel host this view.
    static void install(ViewMakers& makers);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QLabel* m_message;
    /// Null without an action.
    QPushButton* m_action = nullptr;
};

} // namespace tovalin
