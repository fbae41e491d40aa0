/*
 * Keeps a widget's selected mark in a dynamic property and has accessibility queries answered from
 * it. The first call of set() installs a factory that describes only widgets carrying the
 * property; for others it returns null, which leaves them to the remaining factories. The
 * description reads the property at each query, so a later change needs just a new value and an
 * event to announce it. The property must be set before the widget is queried, or the factory
 * passes it over.
 */
#include "platform/qt/AccessibleSelection.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tovalin::qt::AccessibleSelection {

namespace {

constexpr const char* kSelectedProperty = "tovalinAccessibleSelected";

class SelectableWidget final : public QAccessibleWidget {
public:
    explicit SelectableWidget(QWidget* widget)
        : QAccessibleWidget(
            widget, qobject_cast<QAbstractButton*>(widget) ? QAccessible::Button : QAccessible::ListItem)
    {
        if (button())
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        auto state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = widget()->property(kSelectedProperty).toBool();
        if (auto* shown = button(); shown && shown->isCheckable()) {
            state.checkable = true;
            state.checked = shown->isChecked();
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (auto* shown = button())
                text = shown->text();
        }
        return text;
    }

    QStringList actionNames() const override
    {
        auto names = QAccessibleWidget::actionNames();
        if (button() && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        // The press is carried out through click(), which does nothing on a disabled button; other
        // actions go to the base class.
        if (action == pressAction() && button()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* describe(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(kSelectedProperty).isValid())
        return nullptr;
    return new SelectableWidget(widget);
}

void installOnce()
{
    // Installed after Qt's own descriptions, so asked before them.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    (void)installed;
}

} // namespace

void set(QWidget& widget, bool selected)
{
    installOnce();
    const QVariant before = widget.property(kSelectedProperty);
    // An invalid value means the widget was never marked, so set(widget, false) on a fresh widget
    // still goes on and makes it selectable.
    if (before.isValid() && before.toBool() == selected)
        return;
    widget.setProperty(kSelectedProperty, selected);
    if (!before.isValid()) {
        // Qt describes a widget on its first event (a show, a new name) and keeps that
        // description: one made before the widget was marked is replaced.
        auto* described = QAccessible::queryAccessibleInterface(&widget);
        // The query above may itself have built a SelectableWidget, which stays. Any other
        // description is dropped, so the next query asks the factory again.
        if (described && !dynamic_cast<SelectableWidget*>(described))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
        return;
    }
    // The flags in this event name what changed, not the new value: selected is true here for a
    // deselection too.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

bool isAnnounced(QWidget& widget)
{
    auto* description = QAccessible::queryAccessibleInterface(&widget);
    return description && description->state().selected;
}

} // namespace tovalin::qt::AccessibleSelection
