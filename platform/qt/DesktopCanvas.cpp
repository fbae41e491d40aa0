/*
 * Fits a widget to the simulated screens, converts between their coordinates and its own, and
 * turns mouse and key events into calls on the simulated desktop. relayout() sets the bounds that
 * both conversions rest on, and the desktop's change signals bring repaints, with a new layout
 * when the screens differ. Pointer moves reach the desktop at once, while clicks, drags and key
 * chords go through later() and run once the event handler has returned.
 */
#include "platform/qt/DesktopCanvas.h"

#include "platform/qt/KeyChordText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tovalin::qt {

namespace {

int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

DesktopCanvas::DesktopCanvas(sim::SimulatedDesktop& desktop, QtWindowSystem& windows, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
    , m_windows(windows)
    , m_menuLayer(new MenuLayer(*this))
{
    // Without tracking, Qt sends moves only while a button is held, and the simulated pointer
    // would stand still in between.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    relayout();

    // Drawn again only when the desktop changed; an idle desktop costs nothing. A change of the
    // screens shows through the layout pass it asks for.
    auto repaint = [this] {
        if (m_desktop.screens().screens() != m_shownScreens)
            relayout();
        update();
        showMenuLayer();
    };
    m_subscriptions.push_back(desktop.changed.connect(repaint));
    m_subscriptions.push_back(desktop.workspace().changed.connect(repaint));
    m_subscriptions.push_back(desktop.statusBar().looksChanged.connect(repaint));
    m_subscriptions.push_back(
        desktop.menuTracker().menuOpened.connect([this](const platform::Menu&) { showMenuLayer(); }));
    windows.setSurface(this);
}

DesktopCanvas::~DesktopCanvas()
{
    *m_alive = false;
    m_windows.setSurface(nullptr);
}

void DesktopCanvas::relayout()
{
    const auto screens = m_desktop.screens().screens();
    m_shownScreens = screens;
    platform::Rect bounds;
    bool first = true;
    for (const auto& screen : screens) {
        if (first) {
            bounds = screen.frame;
            first = false;
            continue;
        }
        // The first screen seeds the union, since starting from an empty rectangle could pull in a
        // corner no screen has. Frames (0, 0, 1440, 900) and (1440, 100, 1000, 800) give (0, 0,
        // 2440, 900).
        const double x0 = std::min(bounds.minX(), screen.frame.minX());
        const double y0 = std::min(bounds.minY(), screen.frame.minY());
        const double x1 = std::max(bounds.maxX(), screen.frame.maxX());
        const double y1 = std::max(bounds.maxY(), screen.frame.maxY());
        bounds = platform::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    if (first)
        bounds = platform::Rect(0, 0, 640, 400);
    m_bounds = bounds;
    setFixedSize(rounded(bounds.width()), rounded(bounds.height()));
    m_menuLayer->setGeometry(rect());
    // Follows the new m_bounds, which toSurface() reads.
    m_windows.syncAll();
    update();
    showMenuLayer();
}

void DesktopCanvas::showMenuLayer()
{
    m_menuLayer->raise();
    m_menuLayer->update();
}

QRect DesktopCanvas::toSurface(const platform::Rect& global) const
{
    // Global y grows upwards and the widget's downwards, so the top edge comes from maxY. With
    // bounds 900 high from 0, a bar from 876 to 900 lands at y 0, 24 high.
    return QRect(rounded(global.minX() - m_bounds.minX()), rounded(m_bounds.maxY() - global.maxY()),
        rounded(global.width()), rounded(global.height()));
}

platform::Point DesktopCanvas::toGlobal(QPoint p) const
{
    return platform::Point{m_bounds.minX() + p.x(), m_bounds.maxY() - p.y()};
}

QImage DesktopCanvas::captureScreen(const platform::Screen& screen)
{
    return grab(screenRect(screen)).toImage();
}

std::string DesktopCanvas::driverName(const sim::SimulatedStatusItem& item)
{
    return item.owner().ownProcess ? item.autosaveName() : item.owner().label;
}

std::shared_ptr<sim::SimulatedStatusItem> DesktopCanvas::itemAt(QPoint point) const
{
    for (const auto& item : m_desktop.statusBar().orderedItems()) {
        if (item->placement() == sim::ItemPlacement::shown && toSurface(item->committedFrame()).contains(point))
            return item;
    }
    return nullptr;
}

void DesktopCanvas::later(std::function<void()> call)
{
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, this, [alive, call = std::move(call)] {
        if (auto flag = alive.lock(); flag && *flag)
            call();
    });
}

void DesktopCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    setFocus();
    if (auto menu = openMenu()) {
        if (menu->ownMenu) {
            std::optional<std::string> chosen;
            for (const auto& row : menu->rows) {
                // A separator, a disabled entry or a point outside leaves `chosen` empty, and the
                // menu then closes without a choice.
                if (row.rect.contains(point) && !row.item.isSeparator && row.item.isEnabled)
                    chosen = row.item.title;
            }
            auto& tracker = m_desktop.menuTracker();
            later([&tracker, chosen] {
                if (chosen)
                    tracker.choose(*chosen);
                else
                    tracker.close();
            });
            return;
        }
        // A click inside another program's menu is swallowed; one outside goes on as an ordinary
        // click.
        if (menu->rect.contains(point))
            return;
    }
    const platform::Point global = toGlobal(point);
    auto item = itemAt(point);
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (item && command && event->button() == Qt::LeftButton) {
        // The press only remembers the item; the drag happens on release, if that falls on a
        // different item.
        m_dragSource = item;
        return;
    }
    if (item && event->button() == Qt::RightButton) {
        // The name is copied, so the queued call does not depend on the item still being there.
        const std::string name = driverName(*item);
        later([this, name] { m_desktop.rightClick(name); });
        return;
    }
    // The point was converted before queueing, so a relayout in between does not move the click.
    later([this, global] { m_desktop.clickAt(global); });
}

void DesktopCanvas::mouseMoveEvent(QMouseEvent* event)
{
    m_desktop.movePointer(toGlobal(event->position().toPoint()));
}

void DesktopCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    auto source = std::exchange(m_dragSource, nullptr);
    if (!source)
        return;
    auto target = itemAt(event->position().toPoint());
    if (!target || target == source)
        return;
    const std::string from = driverName(*source);
    const std::string to = driverName(*target);
    later([this, from, to] { m_desktop.commandDrag(from, to); });
}

void DesktopCanvas::keyPressEvent(QKeyEvent* event)
{
    auto chord = chordText(event->key(), event->modifiers());
    if (!chord) {
        QWidget::keyPressEvent(event);
        return;
    }
    later([this, chord = *chord] { m_desktop.pressKeyChord(chord); });
}

} // namespace tovalin::qt
