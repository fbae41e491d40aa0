#pragma once

#include "platform/Menu.h"
#include "platform/Signal.h"
#include "platform/qt/WindowSurface.h"
#include "platform/sim/SimulatedDesktop.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::qt {

class QtWindowSystem;

/// The simulated screens drawn one point to a pixel: wallpaper, menu bar (the menus of the
/// application that owns it, the status items that can be seen, the notch in black), the open
/// menu, and this program's windows and panels at their places (as child widgets, so a person
/// can use them).
///
/// A person's input goes to the simulated desktop: a click on a status item clicks it, a drag
/// with Ctrl or Meta held ⌘-drags it onto another, a click elsewhere is a click on the desktop,
/// and keys become key chords (Ctrl = ⌘, Alt = ⌥, Shift = ⇧, Meta = ⌃).
class DesktopCanvas final : public QWidget, public WindowSurface {
public:
    DesktopCanvas(sim::SimulatedDesktop& desktop, QtWindowSystem& windows, QWidget* parent = nullptr);
    ~DesktopCanvas() override;

    // WindowSurface
    QWidget* surfaceWidget() override { return this; }
    QRect toSurface(const platform::Rect& global) const override;
    platform::Point toGlobal(QPoint surfacePoint) const override;

    /// Where one screen is drawn.
    QRect screenRect(const platform::Screen& screen) const { return toSurface(screen.frame); }
    /// One screen as drawn now, with its windows.
    QImage captureScreen(const platform::Screen& screen);
    /// The union of the screens in global coordinates.
    platform::Rect desktopBounds() const { return m_bounds; }

    /// The visible status item under a point of the canvas.
    std::shared_ptr<sim::SimulatedStatusItem> itemAt(QPoint point) const;
    /// What the driver calls the item (autosave name for this program's, else its label).
    static std::string driverName(const sim::SimulatedStatusItem& item);

    /// Follows a change of the screens' arrangement.
    void relayout();

    /// A text of the open menu (an entry's title or its key equivalent) and the room it is
    /// drawn in, on the canvas.
    struct MenuText {
        QString text;
        QRect room;
        QFont font;
    };
    /// The texts of the menu drawn open now; empty without one.
    std::vector<MenuText> openMenuTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// A transparent layer over the canvas's windows that draws the open menu.
    class MenuLayer final : public QWidget {
    public:
        explicit MenuLayer(DesktopCanvas& canvas);

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        DesktopCanvas& m_canvas;
    };

    /// One entry of the menu drawn open, where it is drawn.
    struct MenuRow {
        QRect rect;
        platform::MenuItem item;
        QRect titleRoom;
        QString keys;
        QRect keysRoom;
    };
    struct OpenMenu {
        QRect rect;
        std::vector<MenuRow> rows;
        bool ownMenu = false;
    };

    std::optional<OpenMenu> openMenu() const;
    OpenMenu layoutMenu(const platform::Menu& menu, QPoint topLeft, bool own) const;
    void paintScreen(QPainter& painter, const platform::Screen& screen, bool withBar);
    void paintMenus(QPainter& painter, const platform::Screen& screen);
    void paintItem(QPainter& painter, const sim::SimulatedStatusItem& item);
    void paintOpenMenu(QPainter& painter, const OpenMenu& menu);
    /// Puts the menu layer over every window and has it drawn again.
    void showMenuLayer();
    /// Runs a driver call after the current input event, since it may track a menu in place.
    void later(std::function<void()> call);

    sim::SimulatedDesktop& m_desktop;
    QtWindowSystem& m_windows;
    /// Draws the open menu over the program's windows and panels, as the platform shows a menu
    /// above every window.
    MenuLayer* m_menuLayer;
    platform::Rect m_bounds;
    std::vector<platform::Screen> m_shownScreens;
    std::vector<platform::Subscription> m_subscriptions;
    std::shared_ptr<sim::SimulatedStatusItem> m_dragSource;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tovalin::qt
