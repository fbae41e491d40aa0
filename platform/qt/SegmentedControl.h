#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <set>
#include <string_view>
#include <vector>

namespace tovalin::qt {

/// The platform's segmented control: the segments sit apart on one rounded track, the selected one
/// raised on a white key. Each segment asks for the width of its own title; given more room the
/// segments share it and centre their titles. Squeezed, a segment truncates its title with an
/// ellipsis, down to nothing; a warning triangle after a title never shrinks. A click on a
/// segment selects it, also when it is selected already. The titles take the control's font.
class SegmentedControl final : public QWidget {
public:
    /// The system symbol of the warning triangle.
    static constexpr std::string_view warningSymbol = "exclamationmark.triangle.fill";

    explicit SegmentedControl(std::function<void(int)> select, QWidget* parent = nullptr);

    /// One segment per title; the segments in `warningTabs` carry the triangle, spoken as
    /// `warningLabel`. A selection outside the titles selects none.
    void display(const std::vector<QString>& titles, int selection, const std::set<int>& warningTabs = {},
        const QString& warningLabel = {});

    class Segment;
    int count() const { return static_cast<int>(m_segments.size()); }
    Segment& segment(int index) const { return *m_segments[static_cast<size_t>(index)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(int)> m_select;
    std::vector<Segment*> m_segments;
};

/// One segment: its title, the triangle when warned, the selected background.
class SegmentedControl::Segment final : public QAbstractButton {
public:
    explicit Segment(QWidget* parent);

    void display(const QString& title, bool selected, bool warned, const QString& warningLabel);
    bool isSelected() const { return m_selected; }
    bool isWarned() const { return m_warned; }
    /// The title as drawn at the current width.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    int warningWidth() const;
    int warningSize() const;

    QString m_title;
    bool m_selected = false;
    bool m_warned = false;
};

} // namespace tovalin::qt
