#pragma once

#include "platform/Window.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tovalin::qt {

/// A Qt widget as the content of a window or panel. The view owns the widget: while a window
/// hosts it the widget sits inside the window's frame, and it is deleted with the view.
class WidgetView final : public platform::View {
public:
    /// Takes ownership of `widget` (which must have no parent).
    explicit WidgetView(QWidget* widget);
    ~WidgetView() override;
    WidgetView(const WidgetView&) = delete;
    WidgetView& operator=(const WidgetView&) = delete;

    /// Null once the widget is gone.
    QWidget* widget() const { return m_widget; }

    /// The widget's size hint, never below its minimum size hint.
    platform::Size fittingSize() const override;

    /// The widget shown by a view that is a WidgetView; null for any other view.
    static QWidget* widgetOf(const platform::View* view);

private:
    QPointer<QWidget> m_widget;
};

/// Wraps a new widget as a view.
template <class W, class... Args> std::shared_ptr<WidgetView> makeWidgetView(Args&&... args)
{
    return std::make_shared<WidgetView>(new W(std::forward<Args>(args)...));
}

} // namespace tovalin::qt
