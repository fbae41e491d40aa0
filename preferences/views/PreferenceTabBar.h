#pragma once

#include "app/PreferenceTab.h"
#include "platform/Signal.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QPropertyAnimation;
class QPushButton;

namespace tovalin {

class Environment;

/// The row of tab buttons at the top of the preferences window, one per visible tab, on a faint
/// rounded track; the selected tab sits on a raised marker in bold.
///
/// A click hands the clicked tab to `select` (the root stores it) and the root then shows the
/// stored tab with `setSelected`. The marker slides to a newly clicked tab over the switch
/// animation, at once with Reduce Motion (read at the click). Labels follow the language.
class PreferenceTabBar final : public QWidget {
public:
    PreferenceTabBar(Environment& env, std::function<void(PreferenceTab)> select, QWidget* parent = nullptr);
    ~PreferenceTabBar() override;

    /// Marks `tab` as selected; none marks no tab (a stored value that is no tab).
    void setSelected(std::optional<PreferenceTab> tab);
    std::optional<PreferenceTab> selected() const { return m_selected; }

    QPushButton* button(PreferenceTab tab) const;
    /// The raised marker behind the selected tab (hidden while none is selected).
    QWidget* selectionMarker() const { return m_marker; }
    /// The marker's slide, running only while it moves.
    const QPropertyAnimation& markerAnimation() const { return *m_slide; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clicked(PreferenceTab tab);
    void refresh();
    void placeMarker(double seconds);

    Environment& m_env;
    std::function<void(PreferenceTab)> m_select;
    std::map<PreferenceTab, QPushButton*> m_buttons;
    QWidget* m_marker;
    QPropertyAnimation* m_slide;
    std::optional<PreferenceTab> m_selected;
    /// The duration for the next selection, set by a click.
    double m_pendingAnimation = 0.0;
    platform::Subscription m_language;
};

} // namespace tovalin
