#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tovalin {

/// The Zones panel, shown on the Menu Bar Items page instead of the list where rows could not
/// say where an icon sits: the three zones as chips with the arrow, the measured widths of the
/// pinned and folded areas, a notice while an icon has been dragged across a divider, two notes,
/// the button that starts the free arrangement, and on the new systems the button that opens the
/// system's menu-bar settings with its warning. Leaving it dismisses the divider notice.
class ZonesArrangementPage final : public QWidget {
public:
    explicit ZonesArrangementPage(QWidget* parent = nullptr);

    /// Reads the texts, the anchors and the divider flag again.
    void refresh();

    /// Null while not shown.
    QLabel* widthsCaption() const;
    QLabel* crossedNotice() const;
    QPushButton* settingsButton() const;
    QWidget* chipRow() const { return m_chips; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_chips;
    QLabel* m_hiddenChip;
    QLabel* m_foldedChip;
    QLabel* m_pinnedChip;
    QLabel* m_widths;
    QLabel* m_crossed;
    QLabel* m_newAppNote;
    QLabel* m_peekNote;
    QPushButton* m_arrange;
    QPushButton* m_settings;
    QLabel* m_settingsWarning;
};

} // namespace tovalin
