/*
 * Opens a menu so that its chosen entry lies over the middle of the button. A filter on the button
 * catches the press and calls openOver, which sets the menu's width and then pops it up where
 * originOver, using chosenEntry, places it.
 */
#include "platform/qt/PopUpMenu.h"

#include "platform/qt/ChoiceMenuStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace tovalin::qt::PopUpMenu {

namespace {

/// Opens the menu on the presses that would have dropped it below the button.
class OpenOverFilter final : public QObject {
public:
    OpenOverFilter(QAbstractButton& button, QMenu& menu)
        : QObject(&button)
        , m_button(&button)
        , m_menu(&menu)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The menu can be destroyed before the button, which leaves its pointer null; the press
        // then goes on to the button.
        if (watched != m_button || !m_menu || !m_button->isEnabled())
            return false;
        bool opens = false;
        if (event->type() == QEvent::MouseButtonPress)
            opens = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            opens = key == Qt::Key_Space || key == Qt::Key_Up || key == Qt::Key_Down;
        }
        if (!opens)
            return false;
        openOver(*m_button, *m_menu);
        // Consumes the press, so the button does not handle it as well.
        return true;
    }

private:
    QPointer<QAbstractButton> m_button;
    QPointer<QMenu> m_menu;
};

} // namespace

QAction* chosenEntry(const QWidget& button, const QMenu& menu)
{
    const auto* titled = qobject_cast<const QAbstractButton*>(&button);
    QAction* titleMatch = nullptr;
    QAction* first = nullptr;
    for (auto* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // A checked entry wins at once, even over an earlier title match.
        if (action->isChecked())
            return action;
        if (!first)
            first = action;
        if (!titleMatch && titled && !titled->text().isEmpty()
            && QString(action->text()).remove(QLatin1Char('&')) == QString(titled->text()).remove(QLatin1Char('&')))
            titleMatch = action;
    }
    return titleMatch ? titleMatch : first;
}

QPoint originOver(const QWidget& button, QMenu& menu)
{
    menu.ensurePolished();
    const QPoint buttonLeft = button.mapToGlobal(QPoint(0, 0));
    const int margin = shadowMargin(menu);
    QAction* chosen = chosenEntry(button, menu);
    const QRect entry = chosen ? menu.actionGeometry(chosen) : QRect(0, margin, 0, 0);
    // With the button's top at 200, a height of 24 and the entry's centre at 40, the menu's top is
    // 200 + 12 - 40 = 172.
    return {buttonLeft.x() - margin, buttonLeft.y() + button.height() / 2 - entry.center().y()};
}

void openOver(QWidget& button, QMenu& menu)
{
    // The shadow margin lies on both sides: a 100 wide button with a margin of 10 needs 120.
    menu.setMinimumWidth(button.width() + 2 * shadowMargin(menu));
    menu.popup(originOver(button, menu));
}

void openOverOnPress(QAbstractButton& button, QMenu& menu)
{
    // The button is the filter's parent and deletes it.
    button.installEventFilter(new OpenOverFilter(button, menu));
}

} // namespace tovalin::qt::PopUpMenu
