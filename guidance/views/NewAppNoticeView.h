#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tovalin {

class NewAppLaunchCenter;
class ViewMakers;

/// The new-application notice: the message over Arrange and Ignore on a dark translucent card.
/// Its size hint is what the message needs at its width; the centre sets the height. Made
/// afresh for every notice; the buttons call the centre. Every control carries its text as its
/// accessible name.
class NewAppNoticeView final : public QWidget {
public:
    explicit NewAppNoticeView(NewAppLaunchCenter& center, QWidget* parent = nullptr);

    /// Makes the notice panel host this view.
    static void install(ViewMakers& makers);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_message;
    QPushButton* m_arrange;
    QPushButton* m_ignore;
};

} // namespace tovalin
