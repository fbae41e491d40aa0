/*
 * Ties a Qt widget's lifetime and size hints to a platform view, and finds the widget again from a
 * plain view pointer.
 */
#include "platform/qt/WidgetView.h"

#include <algorithm>

namespace tovalin::qt {

WidgetView::WidgetView(QWidget* widget)
    : m_widget(widget)
{
}

WidgetView::~WidgetView()
{
    // The guarded pointer reads null once Qt has deleted the widget, so it is not deleted twice.
    delete m_widget.data();
}

platform::Size WidgetView::fittingSize() const
{
    if (!m_widget)
        return {};
    const QSize hint = m_widget->sizeHint();
    const QSize minimum = m_widget->minimumSizeHint();
    return platform::Size{static_cast<double>(std::max(hint.width(), minimum.width())),
        static_cast<double>(std::max(hint.height(), minimum.height()))};
}

QWidget* WidgetView::widgetOf(const platform::View* view)
{
    const auto* hosted = dynamic_cast<const WidgetView*>(view);
    return hosted ? hosted->widget() : nullptr;
}

} // namespace tovalin::qt
