#pragma once

#include "iconshelf/AccessibleStatusItem.h"
#include "iconshelf/MenuBarAccessTier.h"
#include "model/MenuBarAppItem.h"
#include "platform/Signal.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tovalin {

namespace qt {
class BusyIndicator;
class SegmentedControl;
} // namespace qt

class Environment;
class MenuBarAccessController;
class MenuBarAccessModel;
class ShelfStrip;
class ViewMakers;

/// The Icon Shelf's content: one row of the tier picker, the search control and the strip of
/// menu-bar items (or a state text), the menu of applications whose item was not found, and
/// Organize; an error line under it; the permission request in place of the picker, search and
/// strip while Accessibility is not allowed. It keeps nothing but the search field's focus: it
/// redraws from the model, the inventory and the string table on the main queue's next turn
/// after any of them changed (while the panel is out of sight, when it shows again), and hands every action to the
/// controller, the model or the bar. Every control carries its text (a cell: the item's name and title) as its
/// accessible name.
class MenuBarAccessView final : public QWidget {
public:
    MenuBarAccessView(Environment& env, MenuBarAccessController& controller, QWidget* parent = nullptr);
    ~MenuBarAccessView() override;

    /// Makes the shelf's panel host this view.
    static void install(ViewMakers& makers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// What the user changed, with the keyboard selection cleared when the tier or the query did.
    void chooseTier(MenuBarAccessTier tier);
    void search(std::string query);
    void renderSoon();
    void renderIfShown();
    void render();
    void renderPicker();
    void renderStrip(const std::vector<const AccessibleStatusItem*>& filtered);
    /// The strip, made on first use.
    ShelfStrip& strip();
    void renderRecoveryMenu(QToolButton& button, QMenu& menu, const std::vector<MenuBarAppItem::Ptr>& apps);
    void focusSearchLater();

    Environment& m_env;
    MenuBarAccessController& m_controller;
    MenuBarAccessModel& m_model;
    bool m_renderPending = false;
    /// Something changed while the panel was out of sight; drawn when it shows again.
    bool m_stale = false;
    int m_seenFocusRequest = 0;
    bool m_seenSearchExpanded = false;

    QWidget* m_permission;
    QLabel* m_lockSymbol;
    QLabel* m_permissionNote;
    QPushButton* m_permissionButton;
    qt::SegmentedControl* m_picker;
    QLineEdit* m_searchField;
    QPushButton* m_magnifier;
    qt::BusyIndicator* m_progress;
    QHBoxLayout* m_mainRow;
    /// Null until the strip first has items to show.
    ShelfStrip* m_strip = nullptr;
    /// What the strip shows, in its order, and the system items without a symbol of their own.
    /// The pointers point into `m_shownItems`, the model's list when the strip was drawn: kept
    /// alive here, as the strip asks for a cell's look when it scrolls into view and a click hands
    /// its item to the controller, both after the model may have moved on.
    std::shared_ptr<const std::vector<AccessibleStatusItem>> m_shownItems;
    std::vector<const AccessibleStatusItem*> m_stripItems;
    std::vector<std::string> m_unknownSystemIDs;
    QToolButton* m_centeredRecovery;
    QMenu* m_centeredRecoveryMenu;
    QLabel* m_emptyText;
    QToolButton* m_trailingRecovery;
    QMenu* m_trailingRecoveryMenu;
    QPushButton* m_organize;
    QWidget* m_errorLine;
    QLabel* m_errorText;
    QPushButton* m_showAll;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
