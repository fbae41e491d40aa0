/*
 * Puts the canvas in a scroll area that fills the window, fits the window to the canvas and gives
 * it the keyboard focus. Closing the window runs the callback handed to the constructor.
 */
#include "platform/qt/DesktopViewer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tovalin::qt {

DesktopViewer::DesktopViewer(sim::SimulatedDesktop& desktop, QtWindowSystem& windows, std::function<void()> onClose)
    : m_scroll(new QScrollArea(this))
    , m_canvas(new DesktopCanvas(desktop, windows))
    , m_onClose(std::move(onClose))
{
    setWindowTitle(QStringLiteral("Tovalin — simulated desktop"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // The canvas is created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #28282c; border: none; }"));

    // As large as the screens, within what the real display offers.
    QSize wanted = m_canvas->size() + QSize(2, 2);
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        // Each side is capped by itself: 3002x1002 wanted with 1920x1080 available gives
        // 1920x1002.
        wanted = wanted.boundedTo(room);
    }
    resize(wanted);
    m_canvas->setFocus();
}

void DesktopViewer::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_onClose)
        m_onClose();
}

} // namespace tovalin::qt
