#pragma once

#include "model/ItemCategory.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QPushButton;

namespace tovalin {

/// The three-way tier picker at the end of a row: a small segmented control of Pinned, Folded
/// and Hidden (in the tiers' own order), showing the tier it is given. A click selects the
/// segment at once and runs that segment's action; the next update shows the tier again, so a
/// choice that changed nothing snaps back. Its segments draw themselves.
class TierSegments final : public QWidget {
public:
    explicit TierSegments(QWidget* parent = nullptr);

    struct Texts {
        std::array<QString, 3> titles;
        /// The control's accessible name, and its help (also its tool tip).
        QString intentLabel;
        QString intentHelp;
    };
    /// What a click on each segment does from now on.
    void setActions(std::array<std::function<void()>, 3> actions);
    /// Takes the current texts and tier.
    void update(const Texts& texts, ItemCategory tier);

    /// The selected segment; -1 for none.
    int selectedSegment() const;
    /// The control's action with a selected segment: an index outside 0…2 does nothing.
    void changed(int selectedSegment);
    /// The title of the shown tier, in the current language.
    const QString& accessibleValue() const { return m_value; }
    QPushButton* segment(int index) const { return m_segments[static_cast<size_t>(index)]; }

private:
    std::array<QPushButton*, 3> m_segments;
    QButtonGroup* m_group;
    std::array<std::function<void()>, 3> m_actions;
    QString m_value;
    /// The segment last announced as selected.
    int m_announced = -1;
};

} // namespace tovalin
