#pragma once

#include "platform/Signal.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace tovalin {

class FirstLaunchCoach;
class ViewMakers;

/// The first-launch coach's content: the step's title and text (two notes on the second step),
/// "Don't show again", the "n/count" counter and Next or Done, which Return also presses. It
/// keeps no state: it redraws when the step or the language changes and reports its height to
/// the coach, which sizes the panel. Every control carries its text as its accessible name.
class FirstLaunchCoachView final : public QWidget {
public:
    explicit FirstLaunchCoachView(FirstLaunchCoach& coach, QWidget* parent = nullptr);
    ~FirstLaunchCoachView() override;

    /// Makes the coach's panel host this view.
    static void install(ViewMakers& makers);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    FirstLaunchCoach& m_coach;
    QWidget* m_card;
    QLabel* m_title;
    QLabel* m_body;
    std::vector<QLabel*> m_notes;
    QPushButton* m_dismiss;
    QLabel* m_counter;
    QPushButton* m_primary;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
