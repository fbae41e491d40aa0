#include "platform/qt/QtPanelDriver.h"

#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/MnemonicText.h"
#include "platform/qt/SwitchControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <optional>

namespace tovalin::qt {

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The menu a click on `widget` would open, or null. Such a click runs the menu's own event loop,
/// which would stop the simulated desktop, so the driver lists the menu's entries and presses
/// them by their texts instead.
QMenu* menuOpenedBy(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->menu();
    if (auto* button = qobject_cast<QToolButton*>(widget))
        return button->popupMode() == QToolButton::InstantPopup ? button->menu() : nullptr;
    return nullptr;
}

/// A menu entry's text as drawn.
QString shownText(const QAction& action)
{
    return drawnMnemonicText(action.text());
}

/// A menu's entries as the listing shows them: " ▾ First | Second", the checked one marked.
std::string menuEntriesText(const QMenu& menu)
{
    std::string text = " ▾";
    const char* separator = " ";
    for (const auto* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        text += separator + shownText(*action).toStdString() + (action->isChecked() ? " ✓" : "");
        separator = " | ";
    }
    return text;
}

/// Whether `text` is one of the menu's entries (a menu button showing its current one).
bool isEntryOf(const QMenu& menu, const QString& text)
{
    for (const auto* action : menu.actions())
        if (!action->isSeparator() && shownText(*action) == text)
            return true;
    return false;
}

/// A text field's name: what it is called for Accessibility, else its placeholder.
QString fieldName(const QLineEdit& field)
{
    return field.accessibleName().isEmpty() ? field.placeholderText() : field.accessibleName();
}

/// The chosen one of its kind: a selected segment, a highlighted row.
bool isChosen(QAbstractButton& button)
{
    return (button.isCheckable() && button.isChecked()) || AccessibleSelection::isAnnounced(button);
}

/// What a widget shows as text, or nothing for a widget that shows none of its own. What is
/// chosen shows too, so a script can check what it changed: a switch as "[name: on]", a selected
/// segment as "[title ✓]", a menu button named apart from its entry as "[name: entry ▾ …]".
std::optional<std::string> shownText(QWidget* widget)
{
    auto name
        = [&](const QString& text) { return (widget->accessibleName().isEmpty() ? text : widget->accessibleName()); };
    if (auto* box = dynamic_cast<SwitchControl*>(widget))
        return "[" + name(box->text()).toStdString() + (box->isChecked() ? ": on]" : ": off]");
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QMenu* menu = menuOpenedBy(button);
        std::string text = "[" + name(button->text()).toStdString();
        if (menu && button->accessibleName() != button->text() && isEntryOf(*menu, button->text()))
            text += ": " + button->text().toStdString();
        if (isChosen(*button))
            text += " ✓";
        return text + (menu ? menuEntriesText(*menu) : std::string()) + "]";
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        const QString called = fieldName(*field);
        return "[field" + (called.isEmpty() ? std::string() : " " + called.toStdString()) + ": "
            + field->text().toStdString() + "]";
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return "[" + combo->currentText().toStdString() + " ▾]";
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = name(label->text());
        if (!text.isEmpty())
            return text.toStdString();
    }
    return std::nullopt;
}

/// The widget's visible children that show something, in creation order, depth first.
void collect(QWidget* root, QWidget* widget, std::vector<QWidget*>& out)
{
    for (auto* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(root))
            continue;
        if (shownText(child))
            out.push_back(child);
        // A tab bar's texts are its tabs, listed apart.
        if (!qobject_cast<QTabBar*>(child))
            collect(root, child, out);
    }
}

int qtKey(uint16_t keyCode)
{
    switch (keyCode) {
    case 36:
        return Qt::Key_Return;
    case 76:
        return Qt::Key_Enter;
    case 53:
        return Qt::Key_Escape;
    case 48:
        return Qt::Key_Tab;
    case 51:
        return Qt::Key_Backspace;
    case 123:
        return Qt::Key_Left;
    case 124:
        return Qt::Key_Right;
    case 125:
        return Qt::Key_Down;
    case 126:
        return Qt::Key_Up;
    default:
        return 0;
    }
}

} // namespace

QtPanelDriver::QtPanelDriver(sim::SimulatedDesktop& desktop, QtWindowSystem& windows)
    : m_desktop(desktop)
    , m_windows(windows)
{
    m_dispatched = m_desktop.ownEventDispatched.connect([this](const platform::Event& event) { dispatch(event); });
}

std::vector<sim::PanelDriver::WindowReport> QtPanelDriver::windows() const
{
    std::vector<WindowReport> out;
    for (const auto& window : m_windows.simulated().visibleWindows()) {
        WindowReport report;
        report.name = window->title();
        if (report.name.empty())
            report.name = window->isPanel() ? "panel" : "window";
        report.frame = window->frame();
        report.isKey = window->isKeyWindow();
        if (window->styleMask() & platform::WindowStyleMask::closable)
            report.texts.push_back("[Close]");
        if (QWidget* content = m_windows.contentOf(*window)) {
            std::vector<QWidget*> shown;
            collect(content, content, shown);
            for (auto* widget : shown)
                report.texts.push_back(*shownText(widget));
            for (auto* tabs : content->findChildren<QTabBar*>()) {
                if (!tabs->isVisibleTo(content))
                    continue;
                for (int i = 0; i < tabs->count(); ++i)
                    report.texts.push_back("[" + tabs->tabText(i).toStdString() + "]");
            }
        }
        out.push_back(std::move(report));
    }
    return out;
}

bool QtPanelDriver::press(std::string_view text)
{
    const QString wanted = qs(text);
    for (const auto& window : m_windows.simulated().visibleWindows()) {
        QWidget* content = m_windows.contentOf(*window);
        auto clickAt = [&](QWidget* widget) {
            // The click reaches the window first, where the program's local monitors see it.
            platform::Point point = window->frame().center();
            if (widget && content) {
                const QPoint centre = widget->mapTo(content, widget->rect().center());
                const auto frame = window->frame();
                point = platform::Point{frame.minX() + centre.x(), frame.maxY() - centre.y()};
            }
            return m_desktop.clickOwnWindow(static_cast<uint32_t>(window->windowNumber()), point);
        };
        if (content) {
            for (auto* button : content->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(content) || !button->isEnabled())
                    continue;
                QMenu* menu = menuOpenedBy(button);
                if (button->text() == wanted || button->accessibleName() == wanted) {
                    // A menu button's entries are listed with it and pressed by their texts.
                    if (clickAt(button) && !menu)
                        button->click();
                    return true;
                }
                for (auto* action : menu ? menu->actions() : QList<QAction*>{}) {
                    if (shownText(*action) == wanted && action->isEnabled() && !action->isSeparator()) {
                        if (clickAt(button))
                            action->trigger();
                        return true;
                    }
                }
            }
            for (auto* tabs : content->findChildren<QTabBar*>()) {
                for (int i = 0; tabs->isVisibleTo(content) && i < tabs->count(); ++i) {
                    if (tabs->tabText(i) == wanted && tabs->isTabEnabled(i)) {
                        if (clickAt(tabs))
                            tabs->setCurrentIndex(i);
                        return true;
                    }
                }
            }
            // A text field by its name, as the listing shows it: the click gives it the keyboard.
            for (auto* field : content->findChildren<QLineEdit*>()) {
                if (!field->isVisibleTo(content) || !field->isEnabled() || fieldName(*field) != wanted)
                    continue;
                if (clickAt(field)) {
                    if (!window->isKeyWindow())
                        window->makeKeyAndOrderFront();
                    field->setFocus(Qt::MouseFocusReason);
                }
                return true;
            }
        }
        if (text == "Close" && (window->styleMask() & platform::WindowStyleMask::closable)) {
            if (clickAt(nullptr))
                window->performClose();
            return true;
        }
    }
    return false;
}

bool QtPanelDriver::type(std::string_view text)
{
    auto key = m_windows.keyWindow();
    QWidget* content = key ? m_windows.contentOf(*key) : nullptr;
    QWidget* focus = content ? content->focusWidget() : nullptr;
    if (!qobject_cast<QLineEdit*>(focus))
        return false;
    m_desktop.typeText(text);
    return true;
}

void QtPanelDriver::dispatch(const platform::Event& event)
{
    if (event.type != platform::EventType::keyDown)
        return;
    auto key = m_windows.keyWindow();
    QWidget* content = key ? m_windows.contentOf(*key) : nullptr;
    if (!content)
        return;
    QWidget* target = content->focusWidget() ? content->focusWidget() : content;
    Qt::KeyboardModifiers modifiers;
    if (event.modifierFlags & platform::ModifierFlags::command)
        modifiers |= Qt::ControlModifier;
    if (event.modifierFlags & platform::ModifierFlags::shift)
        modifiers |= Qt::ShiftModifier;
    if (event.modifierFlags & platform::ModifierFlags::option)
        modifiers |= Qt::AltModifier;
    const int code = qtKey(event.keyCode);
    const QString text = code ? QString() : QString::fromUtf8(event.characters.c_str());
    QKeyEvent press(QEvent::KeyPress, code ? code : Qt::Key_unknown, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code ? code : Qt::Key_unknown, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace tovalin::qt
