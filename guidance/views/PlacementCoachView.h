#pragma once

#include "guidance/PlacementCoachPolicy.h"
#include "platform/Signal.h"

#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QRectF;

namespace tovalin {

class PlacementGuideController;
class ViewMakers;

/// The coach's pointer towards the menu bar: apex at the top middle, base along the bottom
/// (widget coordinates, y down).
struct Triangle {
    static QPainterPath path(const QRectF& rect);
};

/// The placement guide's coach: what to drag where for the running session, a done line once
/// the icon is in place, and the buttons that end or advance the session (Return confirms or
/// repairs, Escape cancels). It keeps no state: it redraws whenever the session, the pointer or
/// the language changes. Every control carries its text as its accessible name.
class PlacementCoachView final : public QWidget {
public:
    explicit PlacementCoachView(PlacementGuideController& guide, QWidget* parent = nullptr);
    ~PlacementCoachView() override;

    /// Makes the coach panel host this view and the ring panel its orange outline.
    static void install(ViewMakers& makers);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    PlacementGuideController& m_guide;
    QWidget* m_pointer;
    QWidget* m_card;
    QLabel* m_title;
    QLabel* m_body;
    QWidget* m_statusLine;
    QLabel* m_statusSymbol;
    QLabel* m_status;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    QPushButton* m_repairAutomatically;
    QPushButton* m_repairManually;
    /// The height the content needs at the panel's width, as last measured.
    int m_fittingHeight = 0;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
