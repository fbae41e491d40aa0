/*
 * Draws a simulated window as a Qt widget and turns mouse input into calls on that window. The
 * window's changed signal runs sync(), which copies place, content and visibility into the widget;
 * the mouse handlers act on the window and leave the widget's own geometry alone. The window is
 * held weakly, so it is locked at each use and may be gone.
 */
#include "platform/qt/WindowFrameWidget.h"

#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/WidgetView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tovalin::qt {

namespace {

const QColor kTitleBar(0xE9, 0xE9, 0xEB);
const QColor kTitleBarKey(0xDD, 0xDD, 0xE0);
const QColor kWindowBackground(0xEC, 0xEC, 0xEC);
const QColor kBorder(0, 0, 0, 60);

} // namespace

WindowFrameWidget::WindowFrameWidget(const std::shared_ptr<sim::SimulatedWindow>& window, QtWindowSystem& system)
    : QWidget(system.surface() ? system.surface()->surfaceWidget() : nullptr)
    , m_window(window)
    , m_system(system)
{
    // Clear windows leave pixels unpainted and faded ones paint them partly, so what lies behind
    // must show through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_changed = window->changed.connect([this] {
        sync();
        m_system.restack();
    });
    // The signal reports only later changes, so the present state is copied once here.
    sync();
}

WindowFrameWidget::~WindowFrameWidget()
{
    // The callback captures this, so it is disconnected before the rest is torn down.
    m_changed.reset();
    // The content belongs to its view, which may outlive this frame.
    releaseContent();
}

double WindowFrameWidget::titleBarHeight() const
{
    auto window = m_window.lock();
    if (!window)
        return 0.0;
    // The bar is the height the frame has beyond its content: a frame 228 high around content 200
    // high gives 28. Equal heights give 0, which the painting and mouse code take as no title bar.
    return window->frame().height() - window->contentSize().height;
}

void WindowFrameWidget::releaseContent()
{
    if (m_content) {
        m_content->hide();
        // A child would be deleted along with this frame, so the widget is detached first.
        m_content->setParent(nullptr);
    }
    m_content = nullptr;
}

void WindowFrameWidget::adoptContent()
{
    auto window = m_window.lock();
    QWidget* wanted = window ? WidgetView::widgetOf(window->contentView().get()) : nullptr;
    // Reparenting hides a widget, so content that has not changed is left alone.
    if (wanted == m_content)
        return;
    releaseContent();
    m_content = wanted;
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
}

void WindowFrameWidget::sync()
{
    auto window = m_window.lock();
    if (!window) {
        hide();
        return;
    }
    adoptContent();
    const auto frame = window->frame();
    QRect geometry;
    if (auto* surface = m_system.surface()) {
        geometry = surface->toSurface(frame);
    } else {
        // The vertical axis is flipped by hand here: with a primary top of 982, a frame whose maxY
        // is 945 lands at y = 37.
        geometry = QRect(static_cast<int>(std::lround(frame.minX())),
            static_cast<int>(std::lround(m_system.primaryTop() - frame.maxY())),
            static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height())));
    }
    setGeometry(geometry);
    if (m_content) {
        const int top = static_cast<int>(std::lround(titleBarHeight()));
        // A frame shorter than its title bar gives the content height 0, not a negative one.
        m_content->setGeometry(0, top, geometry.width(), std::max(0, geometry.height() - top));
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, window->ignoresMouseEvents());
    if (!parentWidget())
        setWindowTitle(QString::fromStdString(window->title()));
    setVisible(window->isVisible() && window->alphaValue() > 0.0);
    update();
}

QRect WindowFrameWidget::closeButtonRect() const
{
    const int bar = static_cast<int>(std::lround(titleBarHeight()));
    // Centred in the bar: a height of 28 gives y = 8. Callers check for a bar first, since a
    // height of 0 would give y = -6.
    return QRect(10, (bar - 12) / 2, 12, 12);
}

void WindowFrameWidget::paintEvent(QPaintEvent*)
{
    auto window = m_window.lock();
    if (!window)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(window->alphaValue(), 0.0, 1.0));
    const bool clear = window->backgroundColor() == "clear" && !window->isOpaque();
    const int bar = static_cast<int>(std::lround(titleBarHeight()));
    if (!clear)
        painter.fillRect(rect(), kWindowBackground);
    if (bar > 0) {
        painter.fillRect(QRect(0, 0, width(), bar), window->isKeyWindow() ? kTitleBarKey : kTitleBar);
        // The three buttons, lit only for what the style allows.
        const uint64_t style = window->styleMask();
        const QColor off(0xCC, 0xCC, 0xCC);
        const QColor lights[] = {style & platform::WindowStyleMask::closable ? QColor(0xFF, 0x5F, 0x57) : off,
            style & platform::WindowStyleMask::miniaturizable ? QColor(0xFE, 0xBC, 0x2E) : off,
            style & platform::WindowStyleMask::resizable ? QColor(0x28, 0xC8, 0x40) : off};
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(lights[i]);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(closeButtonRect().translated(i * 20, 0));
        }
        painter.setPen(QColor(0x4D, 0x4D, 0x4D));
        QFont font = painter.font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        // The buttons end at x = 10 + 2 * 20 + 12 = 62, so 70 pixels are kept free on both sides,
        // which also keeps the title centred.
        painter.drawText(QRect(70, 0, std::max(0, width() - 140), bar), Qt::AlignCenter,
            painter.fontMetrics().elidedText(
                QString::fromStdString(window->title()), Qt::ElideRight, std::max(0, width() - 140)));
    }
    if (!clear) {
        painter.setPen(kBorder);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void WindowFrameWidget::mousePressEvent(QMouseEvent* event)
{
    auto window = m_window.lock();
    if (!window)
        return;
    // makeKey() may lead to this widget being deleted; the guarded pointer tells, before any
    // member is touched again.
    QPointer<WindowFrameWidget> self(this);
    const int bar = static_cast<int>(std::lround(titleBarHeight()));
    // The margin of 3 makes an 18-pixel target. This test comes before makeKey(), so a click on
    // the button does not ask for key status first.
    if (bar > 0 && closeButtonRect().adjusted(-3, -3, 3, 3).contains(event->pos())) {
        window->performClose();
        return;
    }
    window->makeKey();
    if (!self)
        return;
    if (bar > 0 && event->pos().y() < bar && window->isMovable()) {
        m_dragging = true;
        m_dragStart = event->globalPosition().toPoint();
        m_originAtDragStart = window->frame().origin;
    }
}

void WindowFrameWidget::mouseMoveEvent(QMouseEvent* event)
{
    auto window = m_window.lock();
    if (!m_dragging || !window)
        return;
    // Global positions are used because the widget moves under the pointer. The offset is measured
    // from the press, so rounding does not build up: from origin (100, 200), 5 right and 10 down
    // gives (105, 190).
    const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
    // Screen pixels grow downwards, global points upwards.
    window->setFrameOrigin(platform::Point{m_originAtDragStart.x + delta.x(), m_originAtDragStart.y - delta.y()});
}

void WindowFrameWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

} // namespace tovalin::qt
